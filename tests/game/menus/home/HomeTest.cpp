/*
 * Plays the home menu from short text scripts of waits, taps and back keys, then checks the timed
 * events and node dumps that each run leaves behind. The whole script has run before anything is
 * checked. Dumps are read back by index, counted from 0 in the order of the script's dump lines,
 * so a dump added to a script shifts the ones after it. Taps without a wait between them fall at
 * the same game time.
 */
#include "menus/home/Home.h"
#include "game/support/GameRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using sptest::GameRun;
using sptest::Json;
using sptest::nodeWithImage;
using sptest::runGame;

namespace {

constexpr double kFrame = sptest::kFrameSec;

GameRun runHome(const std::string& script) {
    return sptest::runScene(&sugarplum::Home::createScene, script);
}

/// Kinds of the events at time `t` (to the frame), in order.
std::vector<std::string> eventsAt(const GameRun& run, double t) {
    std::vector<std::string> kinds;
    // The script's own dump lines leave events too. Skipping them lets a test dump in the frame it
    // checks: a tap on the sound button at 0.2 s followed by a dump still yields just music_stop.
    for (const Json& e : run.events) {
        if (e["ev"].str() != "log" && e["ev"].str() != "dump" &&
            std::abs(e["t"].num() - t) < 1e-3) {
            // Gives sound:m_click.mp3 or message:rateUs. An event with neither a file nor a text,
            // such as url, stays a bare kind.
            kinds.push_back(e["ev"].str() + (e.has("file") ? ":" + e["file"].str() : "") +
                            (e.has("text") ? ":" + e["text"].str() : ""));
        }
    }
    return kinds;
}

// Takes the dark shade's visibility as the answer and expects the panel, the yes button and a
// promotion picture to agree with it. A half-open dialog therefore fails the test whichever result
// the caller wanted.
bool dialogShown(const Json& nodes) {
    const bool shade = nodeWithImage(nodes, "e_overlay_black.png")["shown"].boolean();
    EXPECT_EQ(nodeWithImage(nodes, "e_overlay.png")["shown"].boolean(), shade);
    EXPECT_EQ(nodeWithImage(nodes, "e_btn_yes.png")["shown"].boolean(), shade);
    EXPECT_EQ(nodeWithImage(nodes, "sh_moreGames4.png")["shown"].boolean(), shade);
    return shade;
}

// A point of the play button that no dialog button covers.
constexpr const char* kTapPlay = "tap 540 280\n";
constexpr const char* kTapLogo = "tap 848 470\n";
constexpr const char* kTapRateUs = "tap 978 90\n";
constexpr const char* kTapMoreGames = "tap 118 90\n";
constexpr const char* kTapSound = "tap 108 550\n";

} // namespace

TEST(Home, CharacterArrivesWithThePlayButtonAlreadyPulsingAndRocking) {
    // The second and third dumps, at 0.983 s and one frame later, bracket the end of the
    // one-second slide: the character must still be short of 548 in one and exactly there in the
    // next.
    const auto run = runHome("wait 0.5\ndump\nwait 0.483\ndump\nframes 1\ndump\nwait 0.25\ndump\n");
    const auto music = run.all("music");
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(music[0]["file"].str(), "m_bg.mp3");
    EXPECT_TRUE(music[0]["loop"].boolean());
    EXPECT_EQ(music[0]["t"].num(), 0);

    const Json& halfway = run.dump(0);
    EXPECT_NEAR(nodeWithImage(halfway, "h_logo.png")["rotation"].num(), 180, 1);
    EXPECT_NEAR(nodeWithImage(halfway, "h_chr.png")["x"].num(), 48, 1);

    const Json& justBefore = run.dump(1);
    EXPECT_LT(nodeWithImage(justBefore, "h_chr.png")["x"].num(), 548);
    EXPECT_FALSE(nodeWithImage(justBefore, "h_btn_play.png")["shown"].boolean());

    const Json& arrived = run.dump(2);
    const Json& character = nodeWithImage(arrived, "h_chr.png");
    EXPECT_EQ(character["x"].num(), 548);
    EXPECT_EQ(character["y"].num(), 320);
    // The eyes and hair ride on the character's centre; the eyes blink.
    EXPECT_EQ(nodeWithImage(arrived, "h_chr_hairs.png")["x"].num(), 548);
    EXPECT_EQ(nodeWithImage(arrived, "h_chr_eyes.png")["actions"].num(), 1);
    const Json& play = nodeWithImage(arrived, "h_btn_play.png");
    EXPECT_TRUE(play["shown"].boolean());
    EXPECT_EQ(play["actions"].num(), 2);
    EXPECT_EQ(nodeWithImage(arrived, "h_logo.png")["actions"].num(), 0) << "the logo spins once";

    const Json& later = nodeWithImage(run.dump(3), "h_btn_play.png");
    EXPECT_NEAR(later["scale"][0].num(), 0.95, 0.01);
    EXPECT_NEAR(later["rotation"].num(), -5, 0.5);
}

TEST(Home, MusicChoiceHoldsAcrossAReturnToTheMenu) {
    // Off, out to the chooser and back: still off. On, out and back: the music starts again.
    const std::string outAndBack =
        std::string("wait 1.1\n") + kTapPlay + "wait 1.1\nback\nwait 1.1\n";
    // Dumps 0 to 3 come after switching off, after the first return, after switching on and after
    // the second return. The 1.1 s before each tap on play outlasts the slide, as the button is
    // hidden until then.
    const auto run = runHome(std::string("wait 0.2\n") + kTapSound + "dump\n" + outAndBack +
                             "dump\n" + kTapSound + "dump\n" + outAndBack + "dump\n");
    EXPECT_EQ(eventsAt(run, 0.2), std::vector<std::string>{"music_stop"}) << "no click";
    const auto offNow = run.dump(0);
    EXPECT_TRUE(nodeWithImage(offNow, "h_btn_soundOff.png")["shown"].boolean());
    EXPECT_FALSE(nodeWithImage(offNow, "h_btn_soundOn.png")["shown"].boolean());

    const auto backOff = run.dump(1);
    EXPECT_TRUE(nodeWithImage(backOff, "h_btn_soundOff.png")["shown"].boolean());
    const auto music = run.all("music");
    ASSERT_EQ(music.size(), 3u) << "launch, switched on, the second return";
    const double onAt = music[1]["t"].num();
    EXPECT_EQ(eventsAt(run, onAt), std::vector<std::string>{"music:m_bg.mp3"});
    EXPECT_FALSE(nodeWithImage(run.dump(2), "h_btn_soundOff.png")["shown"].boolean());

    const auto backOn = run.dump(3);
    EXPECT_TRUE(music[2]["loop"].boolean());
    EXPECT_GT(music[2]["t"].num(), onAt);
    EXPECT_TRUE(nodeWithImage(backOn, "h_btn_soundOn.png")["shown"].boolean());
    EXPECT_FALSE(nodeWithImage(backOn, "h_btn_soundOff.png")["shown"].boolean());
    EXPECT_EQ(run.all("music_stop").size(), 1u);
}

TEST(Home, WhileBusyTheMainMenuOnlyClicksAndTheToggleDoesNothing) {
    struct Case {
        const char* name;
        const char* makeBusy;
    };
    for (const Case& c : {Case{"logo bounce", kTapLogo}, Case{"exit dialog", "back\n"}}) {
        // Everything below happens between two frames, inside the 0.2 s of the bounce.
        const auto run = runHome(std::string("wait 1.1\n") + c.makeBusy + kTapPlay + kTapLogo +
                                 kTapRateUs + kTapMoreGames + kTapSound + "wait 2\n");
        const std::vector<std::string> click{"stop_effects", "sound:m_click.mp3"};
        std::vector<std::string> expected;
        if (std::string(c.makeBusy) == kTapLogo) {
            expected = click;
        } else {
            // The back key opens the dialog with the click sound alone, while a tap on the logo
            // stops the running effects first. That makes 9 events for the dialog case and 10 for
            // the bounce.
            expected = {"sound:m_click.mp3"};
        }
        // Four of the five taps that follow answer with a click: play, logo, rate us and more
        // games. The sound button adds nothing, not even music_stop.
        for (int i = 0; i < 4; ++i) {
            expected.insert(expected.end(), click.begin(), click.end());
        }
        EXPECT_EQ(eventsAt(run, 1.1), expected) << c.name;
        // The run goes on for 2 s after the taps, so a tap on play made while busy is dropped, not
        // kept for later.
        EXPECT_TRUE(run.all("scene", "op", "replace").empty()) << c.name;
    }
    // Once the bounce is over the menu acts again.
    const auto run =
        runHome(std::string("wait 1.1\n") + kTapLogo + "wait 0.2\n" + kTapRateUs + "wait 0.1\n");
    EXPECT_EQ(eventsAt(run, 1.3), (std::vector<std::string>{"stop_effects", "sound:m_click.mp3",
                                                            "message:rateUs", "url"}));
}

TEST(Home, BackKeyOpensAndClosesTheExitDialog) {
    // The second press within the second is ignored.
    const auto run =
        runHome("wait 0.5\nback\nback\ndump\nwait 1.0\nback\ndump\n" + std::string(kTapMoreGames));
    // The ignored press adds nothing at 0.5 s. At 1.5 s one click belongs to the closing press and
    // one to the tap on more games.
    EXPECT_EQ(run.soundTimes("m_click.mp3"), (std::vector<double>{0.5, 1.5, 1.5}));
    const Json& open = run.dump(0);
    EXPECT_TRUE(dialogShown(open));
    EXPECT_EQ(nodeWithImage(open, "e_overlay_black.png")["opacity"].num(), 200);
    EXPECT_FALSE(dialogShown(run.dump(1)));
    EXPECT_EQ(run.all("message", "text", "moreGames").size(), 1u) << "the menu works again";
}

TEST(Home, DialogButtonsCloseItAndPromotionsOpenTheirPages) {
    const char* taps[] = {"tap 360 360\n", "tap 660 360\n", "tap 360 200\n", "tap 660 200\n",
                          "tap 680 515\n"};
    std::string script = "wait 0.1\n";
    for (const char* tap : taps) {
        // The one-second wait lets the back key be taken again. Without it the next round's press
        // would be ignored and its tap would reach the main menu.
        script += std::string("back\n") + tap + "dump\nwait 1.0\n";
    }
    const auto run = runHome(script + kTapRateUs);
    std::vector<std::string> messages;
    for (const Json& m : run.all("message")) {
        messages.push_back(m["text"].str());
    }
    EXPECT_EQ(messages, (std::vector<std::string>{"icon1", "icon2", "icon3", "icon4", "rateUs"}));
    EXPECT_EQ(run.all("url").size(), 5u);
    for (std::size_t i = 0; i < std::size(taps); ++i) {
        EXPECT_FALSE(dialogShown(run.dump(i))) << taps[i];
    }
    // One click for each back press and one for each dialog button, then one for rate us: 2 * 5 +
    // 1 = 11.
    EXPECT_EQ(run.soundTimes("m_click.mp3").size(), 2 * std::size(taps) + 1);
}

TEST(Home, YesEndsTheGame) {
    // The tap on play 2 s later is there to be lost: had the game run on, it would build
    // Selection1.
    const auto run = runHome("wait 0.1\nback\ntap 350 515\nwait 2\ntap 540 280\n");
    const auto exits = run.all("exit");
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_EQ(exits[0]["status"].num(), 0);
    EXPECT_NEAR(exits[0]["t"].num(), 0.1, kFrame);
    EXPECT_EQ(run.events.back()["ev"].str(), "exit") << "nothing runs after the end";
    EXPECT_TRUE(run.all("scene", "class", "Selection1").empty());
}
