#include "activities/table/Play7.h"
#include "game/support/GameRun.h"
#include "game/support/RunChecks.h"
#include "game/support/Script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using sptest::at;
using sptest::expectAt;
using sptest::expectNear;
using sptest::GameRun;
using sptest::Json;
using sptest::nodesWithImage;
using sptest::nodeWithImage;
using sptest::Point;
using sptest::Script;

namespace {

constexpr double kFrame = sptest::kFrameSec;
constexpr Point kTargets[7] = {{538, 162}, {540, 305}, {538, 318}, {698, 270},
                               {383, 270}, {483, 430}, {638, 450}};
constexpr Point kWaiting{948, 320};

std::string object(int n) {
    return "p7_obj_" + std::to_string(n) + ".png";
}
std::string shade(int n) {
    return "p7_obj_" + std::to_string(n) + "_shade.png";
}

GameRun runTable(int storedTool, const std::string& script) {
    sptest::GameRunOptions options;
    options.storedInts = {{"tool", storedTool}};
    return sptest::runScene(&sugarplum::Play7::createScene, script, options);
}

/// The table of a scene with `placed` objects on it: those at their targets, the next one's
/// shade at its target, the next one waiting at the right edge, nothing of the later ones.
void expectTable(const Json& nodes, int placed) {
    for (int k = 1; k <= 7; ++k) {
        const std::string what = "object " + std::to_string(k);
        const auto objects = nodesWithImage(nodes, object(k));
        const auto shades = nodesWithImage(nodes, shade(k));
        if (k <= placed) {
            ASSERT_EQ(objects.size(), 1u) << what;
            expectAt(objects[0], kTargets[k - 1], what);
            EXPECT_TRUE(shades.empty()) << what;
        } else if (k == placed + 1) {
            ASSERT_EQ(objects.size(), 1u) << what;
            ASSERT_EQ(shades.size(), 1u) << what;
            expectAt(objects[0], kWaiting, what);
            expectAt(shades[0], kTargets[k - 1], what);
            EXPECT_LT(shades[0]["id"].num(), objects[0]["id"].num()) << "drawn under it";
        } else {
            EXPECT_TRUE(objects.empty()) << what;
            EXPECT_TRUE(shades.empty()) << what;
        }
    }
}

} // namespace

TEST(Play7, TheWholeTableFromTheChooserToTheCandle) {
    // Launch, home, the table in the chooser.
    Script script;
    script.waitUntil(script.openTable() + 1.3);
    std::vector<double> placements;
    for (int k = 0; k < 7; ++k) {
        script.line("dump");
        script.drag(kWaiting, kTargets[k]);
        placements.push_back(script.now());
        script.waitUntil(script.now() + (k < 6 ? 2.1 : 3.1));
    }
    const GameRun run = sptest::runGame(script.text());
    ASSERT_EQ(run.status, 0) << run.errors;

    for (int k = 0; k < 7; ++k) {
        SCOPED_TRACE("scene " + std::to_string(k + 1));
        expectTable(run.dump(k), k);
        EXPECT_EQ(sptest::labelsWithText(run.dump(k), std::to_string(2 * k)).size(), 1u)
            << "the coin counter";
    }
    // Each of the first six placements leads to a new table 1.0 s later, the seventh to the
    // candle 2.0 s later; the table sends no interstitial message.
    std::vector<double> sceneTimes;
    for (int k = 0; k < 7; ++k) {
        sceneTimes.push_back(placements[k] + (k < 6 ? 1.0 : 2.0));
    }
    auto replaces = run.all("scene", "op", "replace");
    ASSERT_EQ(replaces.size(), 10u);
    EXPECT_EQ(replaces[2]["class"].str(), "Play7");
    for (int k = 3; k < 9; ++k) {
        EXPECT_EQ(replaces[k]["class"].str(), "Play7");
    }
    EXPECT_EQ(replaces[9]["class"].str(), "Play8");
    expectNear(sptest::timesOf({replaces.begin() + 3, replaces.end()}), sceneTimes,
               "scene changes");
    EXPECT_TRUE(run.all("message", "text", "cacheSlot2").size() == 1u &&
                run.all("message", "text", "cacheSlot3").size() == 1u)
        << "the chooser's and the candle's, none of the table's";

    // 2 coins a placement; "tool" counts 1 to 6 and stays 6 after the seventh.
    const auto coins = run.all("store", "key", "coin");
    expectNear(sptest::timesOf(coins), placements, "coin writes");
    EXPECT_EQ(sptest::valuesOf(coins), (std::vector<double>{2, 4, 6, 8, 10, 12, 14}));
    const auto tools = run.all("store", "key", "tool");
    EXPECT_EQ(sptest::valuesOf(tools), (std::vector<double>{0, 1, 2, 3, 4, 5, 6}));
    expectNear(sptest::timesOf({tools.begin() + 1, tools.end()}),
               {placements.begin(), placements.begin() + 6}, "tool writes");
    // The sparkle's call runs in the frame after the placement.
    std::vector<double> sparkles;
    for (double t : placements) {
        sparkles.push_back(t + kFrame);
    }
    expectNear(run.soundTimes("m_sparking.mp3"), sparkles, "sparkles");
    expectNear(run.soundTimes("m_coin.mp3"), placements, "coins");
    EXPECT_EQ(run.soundTimes("m_select.mp3").size(), 7u);
    // The table laid, a happy hum once the praise line has been spoken, before the candle.
    expectNear(run.soundTimes("m_yum.mp3"), {placements.back() + 1.2}, "the hum");
}

TEST(Play7, EachStoredCountBuildsItsTableAndOneOutsideTheTableStartsItAfresh) {
    struct Case {
        int stored;
        int placed;
    };
    const Case cases[] = {{0, 0}, {3, 3}, {6, 6}, {-1, 0}, {7, 0}, {2147483647, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("stored tool " + std::to_string(c.stored));
        const Point target = kTargets[c.placed];
        Script script;
        script.line("dump");
        script.drag(kWaiting, target);
        const double placed = script.now();
        script.dumpAt(placed + 0.5);
        script.waitUntil(placed + 2.5);
        const GameRun run = runTable(c.stored, script.text());

        expectTable(run.dump(0), c.placed);
        const bool outside = c.stored != c.placed;
        EXPECT_EQ(run.all("log", "priority", "warn").size(), outside ? 1u : 0u);
        EXPECT_TRUE(run.all("log", "priority", "error").empty());
        // The current object snaps onto its target; the next scene follows from the count.
        expectAt(nodeWithImage(run.dump(1), object(c.placed + 1)), target, "placed");
        const auto tools = run.all("store", "key", "tool");
        ASSERT_FALSE(tools.empty());
        const auto replaces = run.all("scene", "op", "replace");
        ASSERT_EQ(replaces.size(), 1u);
        if (c.placed < 6) {
            EXPECT_EQ(tools.back()["value"].num(), c.placed + 1);
            EXPECT_NEAR(tools.back()["t"].num(), placed, kFrame);
            EXPECT_EQ(replaces[0]["class"].str(), "Play7");
            EXPECT_NEAR(replaces[0]["t"].num(), placed + 1.0, kFrame);
        } else {
            EXPECT_EQ(tools.size(), 1u) << "only the preset: the seventh writes nothing";
            EXPECT_EQ(replaces[0]["class"].str(), "Play8");
            EXPECT_NEAR(replaces[0]["t"].num(), placed + 2.0, kFrame);
        }
    }
}

TEST(Play7, TheDropIsDecidedWhereTheFingerLiftsAndAMissGoesHomeInHalfASecond) {
    const Point target = kTargets[0];
    Script script;
    script.waitUntil(0.5);
    // Lifted just below the shade: the object, drawn 30 above the finger, is over it.
    const Point below{target.x, target.y - 60};
    script.line("down " + at(kWaiting));
    script.line("move " + at(below));
    script.line("dump");
    script.line("up " + at(below));
    const double missed = script.now();
    // Halfway home: neither the object on its way nor its home picks it.
    script.waitUntil(missed + 0.25);
    script.line("dump");
    script.line("down 743 225");
    script.line("up 743 225");
    script.line("down " + at(kWaiting));
    script.line("up " + at(kWaiting));
    script.dumpAt(missed + 0.5 - kFrame);
    script.dumpAt(missed + 0.5);
    script.dumpAt(missed + 1.0);
    // Moved over the shade, lifted away from it: home again.
    script.line("down " + at(kWaiting));
    script.line("move " + at(target));
    script.line("move 800 500");
    script.line("up 800 500");
    script.waitUntil(script.now() + 0.6);
    // Lifted inside the shade by its top edge, the picture mostly above it: placed.
    const Point topEdge{target.x, target.y + 40};
    script.line("down " + at(kWaiting));
    script.line("move " + at(topEdge));
    script.line("up " + at(topEdge));
    const double placed = script.now();
    script.line("dump");
    // After the placement nothing responds: the placed object, the old home.
    script.waitUntil(placed + 0.2);
    script.line("down " + at(target));
    script.line("move 900 300");
    script.line("up 900 300");
    script.line("down " + at(kWaiting));
    script.line("up " + at(kWaiting));
    script.dumpAt(placed + 0.5);
    script.waitUntil(placed + 1.5);
    const GameRun run = runTable(0, script.text());

    // Held: unturned, 30 above the finger, the shade's box containing neither the finger.
    const Json& held = nodeWithImage(run.dump(0), object(1));
    expectAt(held, {below.x, below.y + 30}, "held");
    EXPECT_EQ(held["rotation"].num(), 0);
    const Json& shadeNode = nodeWithImage(run.dump(0), shade(1));
    const double shadeBottom = shadeNode["box"][1].num();
    const double shadeTop = shadeBottom + shadeNode["box"][3].num();
    ASSERT_LT(below.y, shadeBottom);
    ASSERT_GT(below.y + 30, shadeBottom);
    ASSERT_LT(topEdge.y, shadeTop);

    const Json& halfway = nodeWithImage(run.dump(1), object(1));
    EXPECT_NEAR(halfway["x"].num(), 743, 1);
    EXPECT_NEAR(halfway["y"].num(), 225, 1);
    EXPECT_GT(nodeWithImage(run.dump(2), object(1))["x"].num(), 930) << "nearly home";
    EXPECT_LT(nodeWithImage(run.dump(2), object(1))["x"].num(), kWaiting.x);
    expectAt(nodeWithImage(run.dump(3), object(1)), kWaiting, "home");
    EXPECT_NE(nodeWithImage(run.dump(4), object(1))["rotation"].num(), 0) << "rocking again";

    // Three picks: the miss, the lift away from the shade, the placement.
    EXPECT_EQ(run.soundTimes("m_select.mp3").size(), 3u);
    expectAt(nodeWithImage(run.dump(5), object(1)), target, "placed");
    EXPECT_EQ(nodeWithImage(run.dump(5), object(1))["rotation"].num(), 0);
    expectAt(nodeWithImage(run.dump(6), object(1)), target, "stays");
    const auto coins = run.all("store", "key", "coin");
    ASSERT_EQ(coins.size(), 1u);
    EXPECT_NEAR(coins[0]["t"].num(), placed, kFrame);
    EXPECT_TRUE(run.all("stop_effects").empty()) << "a miss keeps the sounds";
}
