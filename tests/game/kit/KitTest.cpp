/*
 * Tries the small shared pieces of the games (coin flight, praise, sliding panels, completion
 * panel, step reward, countdown) on an otherwise bare layer. A test calls a piece, steps the
 * engine a number of frames and then reads node state, the stored values or the events the harness
 * logged. Sixty frames make a second, so the tick counts are the durations of the motions under
 * test. Events pile up until they are cleared, which is why tests clear them just before the call
 * they want to judge. The completion panel test builds its own harness for each press, while the
 * others share the fixture.
 */
#include "action/Actions.h"
#include "activities/dressup/Play6.h"
#include "activities/soup/Play3.h"
#include "activities/table/Play7.h"
#include "game/support/Harness.h"
#include "kit/Animations.h"
#include "kit/CoinCounter.h"
#include "kit/CompletionPanel.h"
#include "kit/Countdown.h"
#include "kit/MyClass.h"
#include "kit/StepReward.h"
#include "menus/chooser/Selection1.h"
#include "menus/home/Home.h"
#include "menus/kitchen/Play2.h"
#include "scene/Label.h"
#include "scene/Menu.h"
#include "scene/ParticleSystem.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "services/SettingsStore.h"
#include "shell/GameLayer.h"
#include "shell/SettingsKeys.h"

#include <gtest/gtest.h>

#include <limits>

using sptest::Harness;
using sptest::Json;
using namespace sugarplum;

namespace {

/// A layer to try the shared pieces on.
class KitLayer final : public GameLayer {
public:
    using GameLayer::GameLayer;
    const char* className() const override { return "Play3"; }

protected:
    // Adds no nodes, so a test that lists the layer's children finds what the piece under test put
    // there.
    bool build() override { return true; }
};

struct KitFixture : ::testing::Test {
    Harness h;
    // Borrowed: the scene that holds the layer is handed to the director, so the pointer is good
    // only while that scene lives.
    KitLayer* layer = nullptr;

    void SetUp() override {
        auto scene = createSceneWith<KitLayer>(h.engine());
        // The layer has to be fetched before the scene is moved into the director, as the local
        // handle can't be used afterwards.
        layer = static_cast<KitLayer*>(scene->layer());
        h.engine().director().runWithScene(std::move(scene));
        // Drops what starting the scene logged, so that a test's first event check sees only its
        // own calls.
        h.clearEvents();
    }
    // Files of the sounds logged since the last clearEvents(), in the order they were played.
    // Tests compare the whole list, so an extra sound fails them too.
    std::vector<std::string> soundFiles() const {
        std::vector<std::string> files;
        for (const Json& e : h.events("sound")) {
            files.push_back(e["file"].str());
        }
        return files;
    }
};

} // namespace

using Effects = KitFixture;

// Two flights overlap here. The first runs from frame 0 to 30, the second from frame 20 to 50. The
// stored balance is already 4 when the first lands, yet the label must then read 2: a flight shows
// the balance of its own call, not the current one.
TEST_F(Effects, CoinFlightUpdatesTheLabelWhenItArrives) {
    CoinCounter counter;
    counter.build(*layer, {});
    EXPECT_EQ(counter.label()->text(), "0");
    counter.earn({300, 200});
    EXPECT_TRUE(counter.coin()->isVisible());
    EXPECT_EQ(counter.coin()->scale(), 2.0f);
    EXPECT_EQ(soundFiles(), std::vector<std::string>{"m_coin.mp3"});
    EXPECT_EQ(h.store().getInt(keys::kCoin, 0), 2) << "the balance is written at once";
    h.tick(20);
    // Called at frame 20, so the nine frames below reach frame 29, the last one before the first
    // landing.
    counter.earn({300, 200}); // a second flight before the first has landed
    h.tick(9);
    EXPECT_EQ(counter.label()->text(), "0");
    h.tick(1);
    EXPECT_EQ(counter.label()->text(), "2") << "the first flight lands 0.5 s after its call";
    // Frame 50, which is 30 frames after the second call. The coin is hidden by then, though the
    // first landing came in the middle of the second flight.
    h.tick(20);
    EXPECT_EQ(counter.label()->text(), "4") << "the later flight ends on the later balance";
    EXPECT_FALSE(counter.coin()->isVisible());
    EXPECT_EQ(counter.balance(), 4);
    EXPECT_EQ(counter.label()->position(), (sp::Vec2{573, 588}));
}

// The stops are 18 frames apart, 0.3 s each: 1.0, then 0.9, then 1.0 again.
TEST_F(Effects, ScaleToHoldsThenPulses) {
    auto* sprite = layer->addChild(sp::Sprite::create(h.engine(), "c_coin.png"));
    MyClass::ScaleTo(sprite);
    h.tick(18);
    EXPECT_FLOAT_EQ(sprite->scale(), 1.0f) << "from 1.0 the first step holds still";
    h.tick(18);
    EXPECT_FLOAT_EQ(sprite->scale(), 0.9f);
    h.tick(18);
    EXPECT_FLOAT_EQ(sprite->scale(), 1.0f);
}

TEST_F(Effects, TintToAndTintOut) {
    auto* sprite = layer->addChild(sp::Sprite::create(h.engine(), "c_coin.png"));
    // Either tint takes 12 frames, 0.2 s. The colours are compared exactly, so the check has to
    // come when the tint has fully arrived.
    MyClass::TintTo(sprite);
    h.tick(12);
    EXPECT_EQ(sprite->color(), (sp::Color{128, 128, 128}));
    MyClass::TintOut(sprite);
    h.tick(12);
    EXPECT_EQ(sprite->color(), sp::Color::white());
}

// The pictures change at frames 12, 24, 84 and 96: open for 12 frames, closed for 12, open for 60,
// closed for 12, which adds up to 96 frames or 1.6 s. The samples lie one frame to either side of
// each change, so they don't depend on which picture shows on the very frame of the change.
TEST_F(Effects, EyesBlinkInACycleOfOnePointSixSeconds) {
    auto* eyes = layer->addChild(sp::Sprite::create(h.engine(), "h_chr_eyes.png"));
    MyClass::eyeOpenClose(eyes, "h_chr_eyes.png", "h_chr_eyesClosed.png");
    // (frames from the start, picture shown then)
    const std::pair<int, const char*> timeline[] = {
        {1, "h_chr_eyes.png"},        {11, "h_chr_eyes.png"},       {13, "h_chr_eyesClosed.png"},
        {23, "h_chr_eyesClosed.png"}, {25, "h_chr_eyes.png"},       {83, "h_chr_eyes.png"},
        {85, "h_chr_eyesClosed.png"}, {95, "h_chr_eyesClosed.png"}, {97, "h_chr_eyes.png"}};
    int frame = 0;
    for (const auto& [at, image] : timeline) {
        // The table holds frames counted from the start while tick() takes a step, so going from
        // 11 to 13 advances 2 frames.
        h.tick(at - frame);
        frame = at;
        EXPECT_EQ(eyes->imageName(), image) << "frame " << at;
    }
}

TEST_F(Effects, SparklingPicksAmongTheFirstEightPraises) {
    auto* sparkle = layer->addChild(sp::ParticleSystem::create(h.engine(), "p_done.plist"));
    std::set<std::string> praises;
    // The picks are random, so the number of rounds must make a missed praise very unlikely. With
    // eight equally likely files, the chance that one of them never turns up in 200 rounds is
    // about 8 * (7/8)^200, roughly 2 in 100 billion.
    for (int i = 0; i < 200; ++i) {
        h.clearEvents();
        MyClass::Sparking(sparkle, 8);
        h.tick(1);
        EXPECT_TRUE(sparkle->isActive());
        const auto files = soundFiles();
        // Must be an ASSERT: the lines below index both entries.
        ASSERT_EQ(files.size(), 2u);
        EXPECT_EQ(files[0], "m_sparking.mp3");
        praises.insert(files[1]);
        // Lets the burst run out before the next round, so that the next isActive() check can't be
        // met by this one.
        h.tick(60);
        EXPECT_FALSE(sparkle->isActive());
    }
    EXPECT_EQ(praises.size(), 8u);
    EXPECT_FALSE(praises.count("m_random_9.mp3") || praises.count("m_random_10.mp3"));
}

TEST_F(Effects, LevelCompleteBringsThePanelAfterThreeSeconds) {
    auto* panel = layer->addChild(sp::Sprite::create(h.engine(), "c_complete.png"));
    panel->setPosition({548, 920});
    panel->setVisible(false);
    auto* burst = layer->addChild(sp::ParticleSystem::create(h.engine(), "p_scene_done.plist"));
    MyClass::levelComplete(panel, burst);
    h.tick(1);
    EXPECT_EQ(soundFiles(), std::vector<std::string>{"m_scene_done.mp3"});
    EXPECT_TRUE(burst->isActive());
    // Frame 179, one short of the 180 that make 3.0 s.
    h.tick(178);
    EXPECT_FALSE(panel->isVisible());
    h.tick(1);
    EXPECT_TRUE(panel->isVisible()) << "visible at 3.0 s";
    EXPECT_FALSE(burst->isActive());
    float highest = 0;
    // The 132 frames are 2.2 s. With the 3.0 s before them they reach the 5.2 s at which the panel
    // must be at rest.
    for (int f = 0; f < 132; ++f) {
        h.tick(1);
        // The panel comes down from y 920, so its height counts as overshoot only once it has
        // reached the centre. That is the 90th frame, f == 89; a maximum over the whole drop would
        // just give the starting height.
        if (f >= 89) {
            highest = std::max(highest, panel->position().y);
        }
        if (f == 89) {
            EXPECT_FLOAT_EQ(panel->position().y, 320) << "at the centre after 1.5 s";
        }
    }
    EXPECT_FLOAT_EQ(highest, 335) << "overshoots 15 points";
    EXPECT_EQ(panel->position(), (sp::Vec2{548, 320})) << "at rest 5.2 s after the call";
    EXPECT_EQ(panel->numberOfRunningActions(), 0);
}

// The dialog takes 36 frames to rise from below the screen to the centre, 18 to go 10 points past
// it and 18 to come back. The second half starts from there: the same dialog is the one the store
// panel pushes out.
TEST_F(Effects, SlidingPanels) {
    auto* dialog = layer->addChild(sp::Sprite::create(h.engine(), "c_coin_bg.png"));
    MyClass::buyCoins(dialog);
    // Read before any tick: the call itself puts the dialog at its start below the screen.
    EXPECT_EQ(dialog->position(), (sp::Vec2{548, -180}));
    h.tick(36);
    EXPECT_EQ(dialog->position(), (sp::Vec2{548, 320}));
    h.tick(18);
    EXPECT_EQ(dialog->position(), (sp::Vec2{548, 330}));
    h.tick(18);
    EXPECT_EQ(dialog->position(), (sp::Vec2{548, 320}));

    auto* store = layer->addChild(sp::Sprite::create(h.engine(), "c_store_bg.png"));
    MyClass::miniGameBtn(store, dialog);
    EXPECT_EQ(store->position(), (sp::Vec2{548, 1020}));
    // Both motions are over after 42 frames, 0.7 s: the store has arrived from above, and the
    // dialog has left downwards and been hidden.
    h.tick(42);
    EXPECT_EQ(store->position(), (sp::Vec2{548, 320}));
    EXPECT_EQ(dialog->position(), (sp::Vec2{548, -180}));
    EXPECT_FALSE(dialog->isVisible());
    h.tick(24);
    EXPECT_EQ(store->position(), (sp::Vec2{548, 320}));
}

TEST_F(Effects, MotionsAndRectangles) {
    auto* sprite = layer->addChild(sp::Sprite::create(h.engine(), "c_coin.png"));
    sprite->setPosition({300, 200});
    // A scale other than 1 shows whether the rectangle follows the content size or the size on
    // screen.
    sprite->setScale(1.5f);
    const sp::Size s = sprite->contentSize();
    EXPECT_EQ(Animations::rectSize(sprite, 0, 100, 0, 0),
              (sp::Rect{{300 - s.width / 2, 200 - s.height / 2 + 100}, s}))
        << "the unscaled picture, lifted";
    // Only the size is compared. The last argument, -20, is added to the height, and the first,
    // 20, must leave the width alone.
    EXPECT_EQ(Animations::rectSize(sprite, 20, 0, 0, -20).size, (sp::Size{s.width, s.height - 20}));

    // The new picture brings its own content size, but the node keeps its scale and position.
    Animations::changetexture(sprite, "c_complete.png");
    EXPECT_EQ(sprite->contentSize(), (sp::Size{1096, 640}));
    EXPECT_EQ(sprite->scale(), 1.5f);
    EXPECT_EQ(sprite->position(), (sp::Vec2{300, 200}));

    sprite->setScale(1.0f);
    // Shrinks first: 0.9 after one second, 1.1 after two.
    Animations::scaleUpDown2(sprite);
    h.tick(60);
    EXPECT_FLOAT_EQ(sprite->scale(), 0.9f);
    h.tick(60);
    EXPECT_FLOAT_EQ(sprite->scale(), 1.1f);
}

// Three states are tried: nothing stored, selected 3 above highest 1, and both at 3. Only the
// middle one may write; the others are judged by the absence of store events, since the value
// alone wouldn't show a needless write.
TEST_F(Effects, UnlockSceneRaisesOnlyALowerLevel) {
    Animations::unlockScene(h.engine());
    EXPECT_TRUE(h.events("store").empty()) << "an empty store stays empty";
    h.store().setInt(keys::kSelectedLevel, 3);
    h.store().setInt(keys::kHighestLevel, 1);
    h.clearEvents();
    Animations::unlockScene(h.engine());
    EXPECT_EQ(h.store().getInt(keys::kHighestLevel, 0), 3);
    h.clearEvents();
    Animations::unlockScene(h.engine());
    EXPECT_TRUE(h.events("store").empty());
}

namespace {

// One scene's rules with the classes its panel must lead to. The scene name serves only to label
// failures.
struct PanelCase {
    const char* scene;
    CompletionRules rules;
    const char* playAgainClass;
    const char* nextClass;
};

} // namespace

TEST(CompletionPanel, ButtonsFollowEachScenesTable) {
    // In the last row playing again leads to Play7 although the scene is Play8, so the target
    // comes from the rules and not from the scene that is running.
    const PanelCase cases[] = {
        {"Play3", {Place::Soup, Place::Kitchen, "", true, true}, "Play3", "Play2"},
        {"Play5", {Place::Cake, Place::Kitchen, keys::kCakePart, true, true}, "Play5", "Play2"},
        {"Play6", {Place::DressUp, Place::Chooser, "", false, false}, "Play6", "Selection1"},
        {"Play8",
         {Place::Table, Place::Chooser, keys::kTableTool, false, true},
         "Play7",
         "Selection1"},
    };
    // The values index the menu's children further down, so the order here must match the order in
    // which the panel adds its buttons.
    enum Button { HomeButton, RateUs, PlayAgain, Next, MoreGames };
    for (const PanelCase& c : cases) {
        for (Button pressed : {HomeButton, RateUs, PlayAgain, Next, MoreGames}) {
            SCOPED_TRACE(std::string(c.scene) + " button " + std::to_string(pressed));
            // Every press gets a fresh game, because a press can leave the scene and change stored
            // values.
            Harness h;
            // Different nonzero values, so that a reset to 0 shows and a reset of the wrong key
            // does too.
            h.store().setInt(keys::kCakePart, 2);
            h.store().setInt(keys::kTableTool, 5);
            auto scene = createSceneWith<KitLayer>(h.engine());
            auto* layer = static_cast<KitLayer*>(scene->layer());
            h.engine().director().runWithScene(std::move(scene));
            CompletionPanel panel;
            panel.build(*layer, c.rules);
            panel.buildBurst();
            EXPECT_FALSE(panel.panel()->isVisible());
            EXPECT_FALSE(panel.doneButton()->isShown());
            panel.showDoneButton();
            // From here the log holds only what the done button does, not what building and
            // showing it did.
            h.clearEvents();
            panel.doneButton()->activate();
            EXPECT_EQ(h.events("stop_effects").size(), c.rules.doneStopsEffects ? 1u : 0u);
            EXPECT_TRUE(layer->isInputLocked());
            EXPECT_FALSE(panel.doneButton()->isVisible());
            ASSERT_EQ(h.events("message").size(), 1u);
            EXPECT_EQ(h.events("message")[0]["text"].str(), "showSlot3");
            // The panel needs 3.0 s before it appears and 2.2 s to drop and settle.
            h.tick(Harness::frames(5.2));
            EXPECT_EQ(panel.panel()->position(), (sp::Vec2{548, 320}));

            // Relies on the menu being the panel's first child.
            auto& menu = *panel.panel()->children().front();
            auto* button = static_cast<sp::MenuButton*>(menu.children()[pressed].get());
            h.clearEvents();
            button->activate();
            EXPECT_EQ(h.events("stop_effects").size(), c.rules.panelStopsEffects ? 1u : 0u);
            const auto scenes = h.events("scene");
            const auto messages = h.events("message");
            switch (pressed) {
            case HomeButton:
                ASSERT_EQ(scenes.size(), 1u);
                EXPECT_EQ(scenes[0]["class"].str(), "Home");
                break;
            case PlayAgain:
                ASSERT_EQ(scenes.size(), 1u);
                EXPECT_EQ(scenes[0]["class"].str(), c.playAgainClass);
                // Playing again clears the key its rules name and nothing else: the Play5 row
                // turns the cake part from 2 to 0 and leaves the tool at 5, while the Play8 row
                // clears the tool and leaves the part at 2.
                EXPECT_EQ(h.store().getInt(keys::kCakePart, 0),
                          c.rules.resetKey == keys::kCakePart ? 0 : 2);
                EXPECT_EQ(h.store().getInt(keys::kTableTool, 0),
                          c.rules.resetKey == keys::kTableTool ? 0 : 5);
                break;
            case Next:
                ASSERT_EQ(scenes.size(), 1u);
                EXPECT_EQ(scenes[0]["class"].str(), c.nextClass);
                break;
            case RateUs:
            case MoreGames:
                EXPECT_TRUE(scenes.empty()) << "the panel stays";
                ASSERT_EQ(messages.size(), 1u);
                EXPECT_EQ(messages[0]["text"].str(), pressed == RateUs ? "rateUs" : "moreGames");
                break;
            }
            if (!scenes.empty()) {
                EXPECT_DOUBLE_EQ(scenes[0]["fade"].num(), 1.0);
            }
        }
    }
}

namespace {

/// What `layer` holds, in the order it was built: the coin counter's parts by name, particle
/// effects by file.
std::vector<std::string> builtParts(const sp::Node& layer, const CoinCounter& coins) {
    std::vector<std::string> parts;
    for (const auto& child : layer.children()) {
        // Parts are told apart by address, as several may be of the same type. Children that match
        // no branch are left out of the list without failing.
        if (child.get() == coins.coin()) {
            parts.push_back("coin");
        } else if (child.get() == coins.plate()) {
            parts.push_back("plate");
        } else if (child.get() == coins.label()) {
            parts.push_back("label");
        } else if (const auto* effect = dynamic_cast<const sp::ParticleSystem*>(child.get())) {
            // A freshly built effect waits idle at the centre of the screen until it is played.
            EXPECT_EQ(effect->position(), (sp::Vec2{548, 320})) << effect->file();
            EXPECT_EQ(effect->zOrder(), 50) << effect->file();
            EXPECT_FALSE(effect->isActive()) << effect->file();
            parts.push_back(effect->file());
        }
    }
    return parts;
}

} // namespace

TEST_F(Effects, AStepRewardBuildsTheCounterThenTheSparkle) {
    StepReward reward;
    reward.build(*layer);
    EXPECT_EQ(builtParts(*layer, reward.coins()),
              (std::vector<std::string>{"coin", "plate", "label", "p_done.plist"}));
    EXPECT_EQ(reward.coins().plate()->position(), layer->coinPlatePosition());
}

TEST_F(Effects, AStepRewardOfTheSoupOrTheBurgerHasTheCoinParticlesBeforeTheSparkle) {
    StepReward reward;
    reward.build(*layer, {.coinParticles = true});
    EXPECT_EQ(builtParts(*layer, reward.coins()),
              (std::vector<std::string>{"coin", "plate", "label", "p_coin.plist", "p_done.plist"}));
}

TEST_F(Effects, AStepRewardPaysTwoCoinsFromOverTheMiddleAndSparklesAtItsSpot) {
    StepReward reward;
    reward.build(*layer);
    reward.pay({300, 200});
    EXPECT_EQ(h.store().getInt(keys::kCoin, 0), 2);
    // Read before the first tick, while the coin is still where its flight starts. That start
    // doesn't depend on the point given to pay(); only the sparkle goes there.
    EXPECT_EQ(reward.coins().coin()->position(), (sp::Vec2{548, 190}));
    h.tick();
    // The sparkle is built last, so it is the layer's last child.
    const auto* sparkle = dynamic_cast<const sp::ParticleSystem*>(layer->children().back().get());
    ASSERT_NE(sparkle, nullptr);
    EXPECT_EQ(sparkle->position(), (sp::Vec2{300, 200}));
    EXPECT_TRUE(sparkle->isActive());
    const std::vector<std::string> sounds = soundFiles();
    // At least two rather than exactly two, as a praise can follow the sparkling sound.
    ASSERT_GE(sounds.size(), 2u);
    EXPECT_EQ(sounds[0], "m_coin.mp3");
    EXPECT_EQ(sounds[1], "m_sparking.mp3");
}

// Earning at the int limit stops there: a wrapped balance would be a debt of two billion.
TEST_F(Effects, CoinsEarnedAtTheTopOfTheIntRangeStayThere) {
    const int top = std::numeric_limits<int>::max();
    // One coin below the limit: of the two coins paid first only one fits, and of the next two
    // none.
    h.store().setInt(keys::kCoin, top - 1);
    StepReward reward;
    reward.build(*layer);
    reward.pay({300, 200});
    EXPECT_EQ(h.store().getInt(keys::kCoin, 0), top);
    reward.pay({300, 200});
    EXPECT_EQ(h.store().getInt(keys::kCoin, 0), top);
    EXPECT_EQ(reward.coins().balance(), top);
}

TEST_F(Effects, ACountdownShowsSixAndCountsDownToZero) {
    Countdown countdown;
    countdown.build(*layer, {548, 520});
    EXPECT_EQ(countdown.label()->text(), "6");
    EXPECT_EQ(countdown.label()->position(), (sp::Vec2{548, 520}));
    EXPECT_EQ(countdown.label()->zOrder(), 12);
    // The return value says whether any seconds are left after the tick. Five ticks show 5 down to
    // 1 and return true; the sixth shows 0 and returns false.
    for (int left = 5; left > 0; --left) {
        EXPECT_TRUE(countdown.tick());
        EXPECT_EQ(countdown.label()->text(), std::to_string(left));
    }
    EXPECT_FALSE(countdown.tick()) << "none left";
    EXPECT_EQ(countdown.label()->text(), "0");
}

TEST_F(Effects, ACountdownKeepsItsPaceAndEndsHidden) {
    struct Case {
        Countdown::Pace pace;
        const char* what;
        // Six ticks a second apart. With the first one after a second they end at 6 s, frame 360;
        // with the first one at once they end at 5 s, frame 300.
        int endFrame;
    };
    const Case cases[] = {
        {Countdown::Pace::AfterASecond, "a second after the start", 360},
        {Countdown::Pace::AtOnce, "at once", 300},
        {Countdown::Pace::TimerAfterASecond, "by a timer", 360},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Countdown countdown;
        countdown.build(*layer, {548, 520});
        int ended = 0;
        int endedAt = 0;
        // The callback refers to a local, so the countdown has to finish inside this scope. The
        // loop below runs past the latest end.
        countdown.start(c.pace, [&] { ++ended; });
        // Goes on 60 frames beyond the latest end, so a second call of the callback would be
        // counted.
        for (int frame = 1; frame <= 420; ++frame) {
            h.tick();
            // Taken only on the frame where the end is first seen, so the label must already be
            // hidden and at 0 by then, not some frames later.
            if (ended && !endedAt) {
                endedAt = frame;
                EXPECT_FALSE(countdown.label()->isVisible());
                EXPECT_EQ(countdown.label()->text(), "0");
            }
        }
        EXPECT_EQ(ended, 1) << "the end runs once";
        EXPECT_NEAR(endedAt, c.endFrame, 1);
    }
}
