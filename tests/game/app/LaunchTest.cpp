/*
 * Plays one timed script through the game, then checks the launch from its recorded events and
 * from a dump of the scene taken before the splash gives way.
 */
#include "game/support/GameRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using sptest::runGame;

TEST(Launch, SplashHoldsThenFadesToHome) {
    // The dump at 1.4 s precedes the scene change at 1.5 s; the further 2 s outlast the fade.
    const auto run = runGame("wait 1.4\ndump\nwait 2\n");
    ASSERT_EQ(run.status, 0) << run.errors;
    const auto scenes = run.all("scene");
    ASSERT_GE(scenes.size(), 2u);
    EXPECT_EQ(scenes[0]["class"].str(), "SplashScene");
    EXPECT_EQ(scenes[0]["op"].str(), "run");
    EXPECT_DOUBLE_EQ(scenes[1]["t"].num(), 1.5);
    EXPECT_EQ(scenes[1]["class"].str(), "Home");
    EXPECT_DOUBLE_EQ(scenes[1]["fade"].num(), 0.8);
    // The home menu's music starts once its arrival is announced.
    std::vector<std::string> atArrival;
    for (const auto& e : run.events) {
        if (e["t"].num() == 1.5) {
            atArrival.push_back(e["ev"].str());
        }
    }
    // Compares the whole list, so an extra event at 1.5 s fails too.
    EXPECT_EQ(atArrival, (std::vector<std::string>{"scene", "music"}));
    const auto ends = run.all("transition_end");
    ASSERT_EQ(ends.size(), 1u);
    // 1.5 s plus the 0.8 s fade.
    EXPECT_DOUBLE_EQ(ends[0]["t"].num(), 2.3);
    const auto& splash = sptest::nodeWithImage(run.dump(), "Splash.png");
    EXPECT_EQ(splash["x"].num(), 548);
    EXPECT_EQ(splash["y"].num(), 320);
    EXPECT_EQ(run.all("ads_start").size(), 1u);
    EXPECT_EQ(run.all("log", "tag", "main").size(), 1u);
}
