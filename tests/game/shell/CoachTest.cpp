// The hint for a child who waits, played on the soup: the water is ready from the start.

#include "activities/burger/Play4.h"
#include "activities/cake/Play5.h"
#include "activities/candle/Play8.h"
#include "activities/dressup/Play6.h"
#include "activities/mice/Play1.h"
#include "activities/soup/Play3.h"
#include "activities/stickers/Play9.h"
#include "activities/table/Play7.h"
#include "game/support/GameRun.h"
#include "game/support/RunChecks.h"
#include "game/support/Script.h"
#include "game/support/StoreFile.h"
#include "menus/home/Home.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

using sptest::at;
using sptest::expectNear;
using sptest::GameRun;
using sptest::Json;
using sptest::nodesWithImage;
using sptest::nodeWithImage;
using sptest::Point;
using sptest::Script;
using sugarplum::Coach;

namespace {

constexpr double kFrame = sptest::kFrameSec;
constexpr Point kWater{138, 200};
constexpr Point kPot{548, 200};
/// Bare table: touches nothing.
constexpr Point kNowhere{600, 40};

GameRun runSoup(const Script& script) {
    return sptest::runScene(&sugarplum::Play3::createScene, script.text());
}

bool handShown(const Json& dump) {
    const auto hands = nodesWithImage(dump, "c_hand.png");
    return !hands.empty() && hands.front()["shown"].boolean();
}

double waterTurn(const Json& dump) {
    return nodeWithImage(dump, "p3_water.png")["rotation"].num();
}

} // namespace

TEST(Coach, AnIdleStepGetsItsLineThenAWiggleThenTheHand) {
    Script script;
    script.dumpAt(4.0 - 2 * kFrame);
    script.dumpAt(4.25);
    script.dumpAt(8.0 - 2 * kFrame);
    script.dumpAt(8.0 + kFrame);
    script.waitUntil(45.0);
    const GameRun run = runSoup(script);

    // Three lines a step at most: at 3 s and every 12 s after.
    expectNear(run.soundTimes("m_howto_water.mp3"), {3.0, 15.0, 27.0}, "lines");
    EXPECT_EQ(waterTurn(run.dump(0)), 0) << "still before 4 s";
    EXPECT_GT(std::abs(waterTurn(run.dump(1))), 1) << "wiggling from 4 s";
    EXPECT_FALSE(handShown(run.dump(2)));
    ASSERT_TRUE(handShown(run.dump(3)));
    const Json& hand = nodeWithImage(run.dump(3), "c_hand.png");
    EXPECT_NEAR(hand["x"].num(), kWater.x, 20) << "the hand starts at the bottle";
}

TEST(Coach, AnyTouchTakesTheHintAwayAndStartsTheWaitAgain) {
    Script script;
    script.waitUntil(9.0);
    script.line("tap " + at(kNowhere));
    script.frames(1);
    script.line("dump");
    script.waitUntil(13.0);
    const GameRun run = runSoup(script);
    EXPECT_FALSE(handShown(run.dump()));
    EXPECT_EQ(waterTurn(run.dump()), 0) << "the wiggle's turn is taken back";
    expectNear(run.soundTimes("m_howto_water.mp3"), {3.0, 12.0}, "lines");
}

TEST(Coach, TheWaitStandsStillWhileAStepsTimelineRuns) {
    Script script;
    script.waitUntil(0.5);
    const double delivered = script.dragInto(kWater, kPot, [](Point p) { return p.x > 470; });
    script.waitUntil(delivered + 12.0);
    const GameRun run = runSoup(script);
    EXPECT_TRUE(run.soundTimes("m_howto_water.mp3").empty());
    // The water's pour holds input for 4 s; the sauce is then ready, and idle from there.
    expectNear(run.soundTimes("m_howto_sauce.mp3"), {delivered + 4.0 + 3.0}, "sauce");
}

namespace {

struct IdleScene {
    const char* name;
    std::unique_ptr<sp::Scene> (*factory)(sp::Engine&);
    const char* line;
    /// When the first step is ready (what slides in first takes its time).
    double readySec;
    /// Whether the hand shows at 8 s idle (the mice's only comes with a mouse up).
    bool handAtEight;
};

void PrintTo(const IdleScene& s, std::ostream* os) {
    *os << s.name;
}

struct EveryActivityIdle : ::testing::TestWithParam<IdleScene> {};

} // namespace

TEST_P(EveryActivityIdle, SaysItsLineAt3SecondsAndShowsTheHandAt8) {
    const IdleScene& s = GetParam();
    Script script;
    script.dumpAt(s.readySec + Coach::kHandAfterSec - 2 * kFrame);
    script.dumpAt(s.readySec + Coach::kHandAfterSec + 2 * kFrame);
    // An owned sticker, so the stickers have something to put on the picture.
    sptest::StoreFile store({{"sticker1", 500}});
    const GameRun run = store.run(s.factory, script.text());
    const std::vector<double> lines = run.soundTimes(s.line);
    ASSERT_FALSE(lines.empty()) << s.name;
    EXPECT_NEAR(lines.front(), s.readySec + Coach::kLineAfterSec, 1.5 * kFrame) << s.name;
    EXPECT_FALSE(handShown(run.dump(0))) << s.name;
    if (s.handAtEight) {
        EXPECT_TRUE(handShown(run.dump(1))) << s.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    ActivitiesAndHome, EveryActivityIdle,
    ::testing::Values(
        IdleScene{"Mice", &sugarplum::Play1::createScene, "m_select_catch_mice.mp3", 0, false},
        IdleScene{"Soup", &sugarplum::Play3::createScene, "m_howto_water.mp3", 0, true},
        IdleScene{"Burger", &sugarplum::Play4::createScene, "m_howto_oil.mp3", 0, true},
        IdleScene{"Cake", &sugarplum::Play5::createScene, "m_howto_bowl.mp3", 0, true},
        IdleScene{"DressUp", &sugarplum::Play6::createScene, "m_howto_dress.mp3", 0, true},
        IdleScene{"Table", &sugarplum::Play7::createScene, "m_howto_table.mp3", 0, true},
        IdleScene{"Candle", &sugarplum::Play8::createScene, "m_howto_table.mp3", 1.0, true},
        IdleScene{"Stickers", &sugarplum::Play9::createScene, "m_howto_stickers.mp3", 0, true},
        // The home menu's play button shows once the character has slid in.
        IdleScene{"Home", &sugarplum::Home::createScene, "m_howto_play.mp3", 1.0, true}),
    [](const auto& info) { return std::string(info.param.name); });
