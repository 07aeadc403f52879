/*
 * Checks what the scenes share: their factories, the frame's back key and home button, the launch,
 * the store messages and the fate of an item held when the game goes away. Some tests drive a
 * Harness by hand, ticking frames and reading events as they go; others play a script to its end
 * and read the finished run. Class names tie the parts together, since the frame's rules, the
 * launcher's table and the layers must agree on them.
 */
#include "action/Actions.h"
#include "activities/burger/Play4.h"
#include "activities/cake/Play5.h"
#include "activities/candle/Play8.h"
#include "activities/dressup/Play6.h"
#include "activities/mice/Play1.h"
#include "activities/soup/Play3.h"
#include "activities/stickers/Play9.h"
#include "activities/table/Play7.h"
#include "app/SceneTable.h"
#include "app/SplashScene.h"
#include "game/support/GameRun.h"
#include "game/support/Harness.h"
#include "game/support/RunChecks.h"
#include "menus/chooser/Selection1.h"
#include "menus/home/Home.h"
#include "menus/kitchen/Play2.h"
#include "scene/Layer.h"
#include "scene/Menu.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "shell/GameLayer.h"
#include "shell/MusicState.h"
#include "shell/Places.h"
#include "shell/PrivateMessage.h"
#include "shell/SceneRules.h"
#include "shop/Reward_Video.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>

using sptest::Harness;
using sptest::Json;

namespace {

struct FactoryCase {
    const char* className;
    sugarplum::SceneFactory factory;
};

const FactoryCase kFactories[] = {
    {"SplashScene", &sugarplum::SplashScene::createScene},
    {"Home", &sugarplum::Home::createScene},
    {"Selection1", &sugarplum::Selection1::createScene},
    {"Play1", &sugarplum::Play1::createScene},
    {"Play2", &sugarplum::Play2::createScene},
    {"Play3", &sugarplum::Play3::createScene},
    {"Play4", &sugarplum::Play4::createScene},
    {"Play5", &sugarplum::Play5::createScene},
    {"Play6", &sugarplum::Play6::createScene},
    {"Play7", &sugarplum::Play7::createScene},
    {"Play8", &sugarplum::Play8::createScene},
    {"Play9", &sugarplum::Play9::createScene},
    {"Reward_Video", &sugarplum::Reward_Video::createScene},
};

} // namespace

TEST(SceneFactory, EveryClassBuildsAOneLayerScene) {
    for (const FactoryCase& c : kFactories) {
        Harness h;
        auto scene = c.factory(h.engine());
        ASSERT_EQ(scene->children().size(), 1u) << c.className;
        EXPECT_EQ(scene->layerClassName(), c.className);
    }
}

namespace {
// A layer whose build fails: the scene must still come back, empty.
class FailingLayer final : public sugarplum::GameLayer {
public:
    using GameLayer::GameLayer;

protected:
    bool build() override { return false; }
};
} // namespace

TEST(SceneFactory, TheLaunchersTableAndPlacesMatchTheFramesRules) {
    const auto table = sugarplum::sceneTable();
    const auto rules = sugarplum::sceneRules();
    // Must hold before the loop, which walks both tables with one index. The order of the rows has
    // to match too, not just the names in them.
    ASSERT_EQ(table.size(), rules.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(table[i].className, rules[i].className);
        Harness h;
        // Builds the scene from the row as well, because a row could carry the right name beside
        // another class's factory.
        EXPECT_EQ(table[i].createScene(h.engine())->layerClassName(), table[i].className);
    }
    using sugarplum::Place;
    // The expected names are spelled out, not read from the launcher's table, so a mistake made in
    // both would still show.
    const std::pair<Place, const char*> places[] = {
        {Place::Home, "Home"},     {Place::Chooser, "Selection1"}, {Place::Mice, "Play1"},
        {Place::Kitchen, "Play2"}, {Place::Soup, "Play3"},         {Place::Burger, "Play4"},
        {Place::Cake, "Play5"},    {Place::DressUp, "Play6"},      {Place::Table, "Play7"},
        {Place::Candle, "Play8"},  {Place::Stickers, "Play9"},
    };
    for (const auto& [place, className] : places) {
        Harness h;
        EXPECT_EQ(sugarplum::sceneAt(place)(h.engine())->layerClassName(), className);
    }
}

TEST(SceneFactory, AFailedBuildLeavesAnEmptyScene) {
    Harness h;
    auto scene = sugarplum::createSceneWith<FailingLayer>(h.engine());
    EXPECT_TRUE(scene->children().empty());
}

namespace {

/// Stands in for a scene class in the frame's tables: a sprite that keeps moving shows whether
/// the layer froze.
template <const char* Name> class FrameProbe final : public sugarplum::GameLayer {
public:
    using GameLayer::GameLayer;
    // The one thing that differs between two probes. Whatever the frame does differently for Play2
    // and Play3 must therefore follow from this name, not from the layer's content.
    const char* className() const override { return Name; }
    sp::Sprite* mover = nullptr;
    using GameLayer::homeButton;

protected:
    bool build() override {
        mover = addSprite("c_coin.png", {100, 100});
        mover->runAction(sp::act::repeatForever(sp::act::moveBy(1.0, {10, 0})));
        return true;
    }
};

// What one class must do on the back key, plus the message it sends on entering. The interstitial
// may be empty for none but not null, as its first character is read.
struct BackCase {
    const char* className;
    bool stopsEffects;
    bool freezes;
    const char* interstitial;
};

// Enters a probe under the class's name, checks the message sent on entry, then presses the back
// key twice and checks the sound, the effects, the change to Home and whether the layer still
// moves.
template <const char* Name> void checkBackKey(const BackCase& c) {
    Harness h;
    auto scene = sugarplum::createSceneWith<FrameProbe<Name>>(h.engine());
    // Taken before the scene is moved into the director. The move hands over ownership but leaves
    // the layer where it is in memory, so the pointer stays good; the cast holds because the scene
    // was just built around this probe type.
    auto* probe = static_cast<FrameProbe<Name>*>(scene->layer());
    h.engine().director().runWithScene(std::move(scene));
    const auto messages = h.events("message");
    if (*c.interstitial) {
        ASSERT_EQ(messages.size(), 1u) << c.className;
        EXPECT_EQ(messages[0]["text"].str(), c.interstitial);
    } else {
        EXPECT_TRUE(messages.empty()) << c.className;
    }
    h.tick(6);
    // Drops the events of entering, so the exact counts below belong to the key alone.
    h.clearEvents();

    sp::KeyEvent back{sp::KeyCode::Back, "back"};
    h.engine().input().keyReleased({sp::KeyCode::Other, "a"});
    EXPECT_TRUE(h.events().empty()) << "other keys do nothing in " << c.className;
    const bool hasHomeButton = probe->homeButton() != nullptr;
    // Play1 and Play9 are the two classes without the frame's button. The std::string makes this
    // compare text; two plain char pointers would compare addresses.
    EXPECT_EQ(hasHomeButton,
              c.className != std::string("Play1") && c.className != std::string("Play9"));
    EXPECT_TRUE(!hasHomeButton || probe->homeButton()->isVisible());
    probe->onKeyReleased(back);
    probe->onKeyReleased(back); // a second press before the guard clears is ignored
    // The home button shows only while the back key would be taken.
    EXPECT_TRUE(!hasHomeButton || !probe->homeButton()->isVisible()) << c.className;
    const auto sounds = h.events("sound");
    ASSERT_EQ(sounds.size(), 1u) << c.className;
    EXPECT_EQ(sounds[0]["file"].str(), "m_click.mp3");
    EXPECT_EQ(h.events("stop_effects").size(), c.stopsEffects ? 1u : 0u) << c.className;
    const auto scenes = h.events("scene");
    ASSERT_EQ(scenes.size(), 1u) << c.className;
    EXPECT_EQ(scenes[0]["class"].str(), "Home");
    EXPECT_EQ(scenes[0]["fade"].num(), 1.0);

    const float before = probe->mover->position().x;
    h.tick(30);
    // Tested in both directions: a class that should freeze fails if it moves, and one that should
    // play on, such as Play8, fails if it stops.
    EXPECT_EQ(probe->mover->position().x == before, c.freezes) << c.className;
    EXPECT_TRUE(h.events("music_stop").empty()) << "the music plays on into the home menu";
}

// Named arrays, because a string literal cannot be a template argument.
constexpr char kSelection1[] = "Selection1", kPlay1[] = "Play1", kPlay2[] = "Play2",
               kPlay3[] = "Play3", kPlay4[] = "Play4", kPlay5[] = "Play5", kPlay6[] = "Play6",
               kPlay7[] = "Play7", kPlay8[] = "Play8", kPlay9[] = "Play9";

} // namespace

TEST(SceneFrame, BackKeyFollowsEachClassRules) {
    // After the name come whether effects stop, whether the layer freezes and the entry message.
    // Play2, Play9 and Selection1 let effects ring on; Play8 and Selection1 keep moving.
    checkBackKey<kPlay1>({"Play1", true, true, "cacheSlot3"});
    checkBackKey<kPlay2>({"Play2", false, true, ""});
    checkBackKey<kPlay3>({"Play3", true, true, "cacheSlot3"});
    checkBackKey<kPlay4>({"Play4", true, true, "cacheSlot3"});
    checkBackKey<kPlay5>({"Play5", true, true, "cacheSlot3"});
    checkBackKey<kPlay6>({"Play6", true, true, "cacheSlot3"});
    checkBackKey<kPlay7>({"Play7", true, true, ""});
    checkBackKey<kPlay8>({"Play8", true, false, "cacheSlot3"});
    checkBackKey<kPlay9>({"Play9", false, true, ""});
    checkBackKey<kSelection1>({"Selection1", false, false, "cacheSlot2"});
}

TEST(Launch, MusicIsOnAtEveryLaunch) {
    // The state is set without an engine, so it is not tied to one run. Starting from off makes
    // sure that the 1 below comes from the launch and not from an earlier test.
    sugarplum::setMusicState(0);
    const auto run = sptest::runGame("wait 2\n");
    EXPECT_EQ(sugarplum::getMusicState(), 1);
}

TEST(Launch, TouchesAndBackKeyDuringTheSplashChangeNothing) {
    const auto run = sptest::runGame("wait 0.5\ntap 548 320\nback\nwait 0.5\ndump\n");
    EXPECT_EQ(run.all("scene").size(), 1u);
    EXPECT_TRUE(run.all("sound").empty());
    EXPECT_EQ(run.dump().size(), 3u); // scene, layer, picture
}

TEST(Launch, BackgroundFreezesTheSplash) {
    const auto run =
        sptest::runGame("wait 1\nbackground\nwait 5\nforeground\nwait 0.4\ndump\nwait 0.2\n");
    const auto scenes = run.all("scene");
    ASSERT_EQ(scenes.size(), 2u);
    // The splash needs 1.5 s in the foreground: 1 s before the break, 5 s away and 0.5 s after it
    // give 6.5 s. A timer running on in the background would have changed the scene earlier.
    EXPECT_NEAR(scenes[1]["t"].num(), 6.5, 1.0 / 60);
}

TEST(PrivateMessage, OpensTheStorePagesOfItsVocabulary) {
    struct Case {
        const char* message;
        const char* url;
    } const cases[] = {
        {"rateUs", "market://details?id=com.tovimo.sugarplumcook"},
        {"moreGames", "https://play.google.com/store/apps/dev?id=tovistudio"},
        {"icon1", "https://play.google.com/store/apps/details?id=com.tovimoplay.roomsparkle"},
        {"icon2", "https://play.google.com/store/apps/details?id=com.tovimo.sugarplumcook"},
        {"icon3", "https://play.google.com/store/apps/details?id=com.tovimoplay.bubblewheels"},
        {"icon4", "https://play.google.com/store/apps/details?id=com.tovimo.heelcrafter"},
        {"rateus", nullptr},
        {"RateUs", nullptr},
        {"icon5", nullptr},
        {"", nullptr},
        {"Vibrate", nullptr},
        {"showSlot3", nullptr},
        {"cacheSlot2", nullptr},
        {"loadBanners", nullptr},
    };
    // The message itself goes out whether or not it has a page; a null url means that no page may
    // open. The match is exact in case, so rateus opens nothing although rateUs does.
    for (const Case& c : cases) {
        Harness h;
        sugarplum::privateMessage(h.engine(), c.message);
        const auto messages = h.events("message");
        ASSERT_EQ(messages.size(), 1u) << c.message;
        EXPECT_EQ(messages[0]["text"].str(), c.message);
        const auto urls = h.events("url");
        if (c.url) {
            ASSERT_EQ(urls.size(), 1u) << c.message;
            EXPECT_EQ(urls[0]["url"].str(), c.url);
        } else {
            EXPECT_TRUE(urls.empty()) << c.message;
        }
    }
}

TEST(SceneFrame, AnItemHeldAsTheGameGoesToTheBackgroundIsLetGo) {
    // The finger's end is lost with the background (a browser's pointercancel comes while the
    // game is away); back in the foreground the item must not hang where it was.
    struct Case {
        const char* name;
        sugarplum::SceneFactory factory;
        const char* picture;
        double homeX, homeY, targetX, targetY;
    } const cases[] = {
        {"oil bottle", &sugarplum::Play4::createScene, "p4_oil.png", 348, 190, 548, 190},
        {"table object", &sugarplum::Play7::createScene, "p7_obj_1.png", 948, 320, 538, 162},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ostringstream script;
        // The finger lifts while the game is away. The 1.1 s after the return give the item time
        // to reach home before the dump, and the drag then starts from that same point, so it
        // works only if the item is there and free.
        script << "down " << c.homeX << ' ' << c.homeY << "\nmove 700 450\nframes 1\n"
               << "background\nwait 1\nup 700 450\nforeground\nwait 1.1\ndump\n"
               << "drag " << c.homeX << ' ' << c.homeY << ' ' << c.targetX << ' ' << c.targetY
               << "\nwait 6\n";
        const auto run = sptest::runScene(c.factory, script.str());
        const Json& item = sptest::nodeWithImage(run.dump(), c.picture);
        sptest::expectAt(item, {c.homeX, c.homeY}, "back home");
        EXPECT_EQ(run.lastStored("coin").num(), 2) << "and it can be played again";
    }
}

TEST(SceneFrame, TheHomeButtonIsTheBackKeyWhereTheSceneHasNoHomeButtonOfItsOwn) {
    // A tap on the frame's home button must print what the back key prints, to the frame.
    struct Case {
        const char* className;
        sugarplum::SceneFactory factory;
        // Where the frame puts its button, or nullopt for the two classes that get none.
        std::optional<sp::Vec2> place;
    };
    const Case cases[] = {
        {"Selection1", &sugarplum::Selection1::createScene, sp::Vec2{968, 540}},
        {"Play2", &sugarplum::Play2::createScene, sp::Vec2{968, 540}},
        {"Play3", &sugarplum::Play3::createScene, sp::Vec2{818, 560}},
        {"Play4", &sugarplum::Play4::createScene, sp::Vec2{818, 560}},
        {"Play5", &sugarplum::Play5::createScene, sp::Vec2{818, 560}},
        {"Play6", &sugarplum::Play6::createScene, sp::Vec2{978, 390}},
        {"Play7", &sugarplum::Play7::createScene, sp::Vec2{968, 540}},
        {"Play8", &sugarplum::Play8::createScene, sp::Vec2{818, 560}},
        {"Play1", &sugarplum::Play1::createScene, std::nullopt},
        {"Play9", &sugarplum::Play9::createScene, std::nullopt},
    };
    // Boils a run down to comparable lines of time, kind, file, class and op, with a dash for a
    // missing one. A click at 1.5 s reads like 1.5 sound m_click.mp3 - -.
    auto departure = [](const sptest::GameRun& run) {
        std::vector<std::string> lines;
        for (const Json& e : run.events) {
            const std::string ev = e["ev"].str();
            // Both runs act at 1.5 s; what came before belongs to entering the scene, not to
            // leaving it.
            if (e["t"].num() < 1.5) {
                continue;
            }
            if (ev == "sound" || ev == "stop_effects" || ev == "scene") {
                std::ostringstream line;
                line << e["t"].num() << ' ' << ev;
                for (const char* key : {"file", "class", "op"}) {
                    line << ' ' << (e.has(key) ? e[key].str() : "-");
                }
                lines.push_back(line.str());
            }
        }
        return lines;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        const auto start = sptest::runScene(c.factory, "wait 1.5\ndump\n");
        const auto homes = sptest::nodesWithImage(start.dump(), "c_btn_home.png");
        if (!c.place) {
            // The scene's own home buttons only: none at the frame's places.
            for (const Json& n : homes) {
                EXPECT_FALSE(n["x"].num() == 818 || n["x"].num() == 978);
            }
            continue;
        }
        ASSERT_EQ(homes.size(), 1u);
        EXPECT_EQ(homes[0]["x"].num(), c.place->x);
        EXPECT_EQ(homes[0]["y"].num(), c.place->y);
        const std::string tap =
            "tap " + std::to_string(c.place->x) + " " + std::to_string(c.place->y) + "\n";
        const auto byKey = sptest::runScene(c.factory, "wait 1.5\nback\nback\nwait 2\n");
        // Tapped twice, as the key is pressed twice, so the guard against a second press has to
        // work for the button too.
        const auto byButton = sptest::runScene(c.factory, "wait 1.5\n" + tap + tap + "wait 2\n");
        // Two empty lists would compare equal, so the key must first be shown to do something.
        EXPECT_FALSE(departure(byKey).empty());
        EXPECT_EQ(departure(byButton), departure(byKey));
    }
}
