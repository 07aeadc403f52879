/*
 * Checks the kitchen menu, where a touch on one of three dishes leads to that dish's game. The
 * tests that touch a dish first run the scene just to dump it and take the touch points from that
 * layout. A second run then makes the touches and is judged by its sounds, stored values and scene
 * changes.
 */
#include "menus/kitchen/Play2.h"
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

GameRun runKitchen(const std::string& script) {
    return sptest::runScene(&sugarplum::Play2::createScene, script);
}

// k counts from 0 but the pictures from 1: dish(0) is p2_btn_1.png.
std::string dish(int k) {
    return "p2_btn_" + std::to_string(k + 1) + ".png";
}

struct Dish {
    const char* voiceLine;
    const char* target;
};

// Indexed by the same k as dish(), so the order of the rows must follow the picture numbers.
const Dish kDishes[3] = {
    {"m_choose_soup.mp3", "Play3"},
    {"m_choose_burger.mp3", "Play4"},
    {"m_choose_cake.mp3", "Play5"},
};

/// A point just inside the left edge of dish `k` at full size, outside it while it pulses small.
std::string tapNearLeftEdge(const GameRun& built, int k) {
    const Json& button = nodeWithImage(built.dump(), dish(k));
    // Two units in from the full-size edge. A button 200 wide centred at 500 gives x 402, while at
    // scale 0.9 its edge has moved in to 410.
    const double x = button["x"].num() - button["w"].num() / 2 + 2;
    return "tap " + std::to_string(x) + " " + std::to_string(button["y"].num()) + "\n";
}

} // namespace

TEST(Play2, ADishIsChosenWithItsVoiceLineAndLeadsToItsGame) {
    const auto built = runKitchen("dump\n");
    for (int k = 0; k < 3; ++k) {
        // At 0.6 s the buttons are at their smallest (0.9); the full-size rectangle still counts.
        const auto run = runKitchen("set part int 2\nwait 0.6\ndump\n" + tapNearLeftEdge(built, k) +
                                    "dump\nwait 2\n");
        EXPECT_NEAR(nodeWithImage(run.dump(0), dish(k))["scale"][0].num(), 0.9, 1e-3);
        EXPECT_EQ(run.all("stop_effects").size(), 1u) << k;
        EXPECT_EQ(run.soundTimes("m_menuClick.mp3"), std::vector<double>{0.6}) << k;
        EXPECT_EQ(run.soundTimes(kDishes[k].voiceLine), std::vector<double>{0.6}) << k;
        // The stored part starts at 2 so that a reset can be seen: the cake puts it to 0, soup and
        // burger leave it.
        EXPECT_EQ(run.lastStored("part").num(), k == 2 ? 0 : 2) << "only the cake restarts";
        for (int other = 0; other < 3; ++other) {
            EXPECT_EQ(nodeWithImage(run.dump(1), dish(other))["actions"].num(), other == k ? 0 : 1)
                << "the chosen dish stops pulsing";
        }
        const auto replaces = run.all("scene", "op", "replace");
        ASSERT_EQ(replaces.size(), 1u) << k;
        EXPECT_EQ(replaces[0]["class"].str(), kDishes[k].target);
        // The touch at 0.6 s plus one second of delay.
        EXPECT_NEAR(replaces[0]["t"].num(), 1.6, kFrame);
        EXPECT_EQ(replaces[0]["fade"].num(), 1.0);
    }
}

TEST(Play2, ASecondTouchIsIgnored) {
    const auto built = runKitchen("dump\n");
    const auto run = runKitchen("wait 0.1\n" + tapNearLeftEdge(built, 0) + "wait 0.5\n" +
                                tapNearLeftEdge(built, 2) + tapNearLeftEdge(built, 1) + "wait 2\n");
    EXPECT_EQ(run.soundTimes("m_menuClick.mp3").size(), 1u);
    EXPECT_TRUE(run.soundTimes("m_choose_cake.mp3").empty());
    EXPECT_TRUE(run.soundTimes("m_choose_burger.mp3").empty());
    // This run stores no part beforehand, so null shows that the ignored touch on the cake did not
    // reset it either.
    EXPECT_TRUE(run.lastStored("part").isNull());
    const auto replaces = run.all("scene", "op", "replace");
    ASSERT_EQ(replaces.size(), 1u);
    EXPECT_EQ(replaces[0]["class"].str(), "Play3");
}

TEST(Play2, BackKeyDuringTheDelayLandsOnHome) {
    const auto built = runKitchen("dump\n");
    const auto run =
        runKitchen("wait 0.1\n" + tapNearLeftEdge(built, 2) + "wait 0.5\nback\nwait 3\ndump\n");
    const auto replaces = run.all("scene", "op", "replace");
    // The touch at 0.1 s would have changed the scene at 1.1 s. The back key at 0.6 s must cancel
    // that, and the 3 s wait leaves time for a second change to show.
    ASSERT_EQ(replaces.size(), 1u);
    EXPECT_EQ(replaces[0]["class"].str(), "Home");
    EXPECT_EQ(run.all("dump").at(0)["class"].str(), "Home");
}

TEST(Play2, TheCounterShowsZeroOnAnEmptyStore) {
    const auto run = runKitchen("dump\n");
    EXPECT_TRUE(run.all("message").empty()) << "the kitchen sends no interstitial message";
    const auto labels = sptest::labelsWithText(run.dump(), "0");
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]["x"].num(), 573);
    EXPECT_EQ(labels[0]["y"].num(), 588);
    EXPECT_EQ(labels[0]["z"].num(), 55);
    EXPECT_EQ(labels[0]["font"].str(), "f_DalelandsUncialCondensed.otf");
    const Json& plate = nodeWithImage(run.dump(), "c_coin_menu.png");
    EXPECT_EQ(plate["x"].num(), 548);
    EXPECT_EQ(plate["y"].num(), 590);
}
