/*
 * Checks the candle activity by playing timed touch scripts against it and examining the record of
 * each run. A test first writes its complete script, noting moments such as a placement or the
 * lighting from the script's own clock, then runs it and compares node dumps, scene changes,
 * sounds and stored values with those moments. Dumps are read back by index in the order they were
 * requested, so adding or removing one shifts the later indices. The order of play is fixed: both
 * objects must be placed before the lighter arrives, and the candle must be lit before the done
 * button appears. One test reaches the activity through the whole game, while the others start
 * directly in its scene.
 */
#include "activities/candle/Play8.h"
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
using sptest::nodeWithImage;
using sptest::Point;
using sptest::Script;

namespace {

// One frame serves both as the tolerance for event times and as the step to either side of a
// deadline, so a pair of dumps can show that a change happens then and not earlier.
constexpr double kFrame = sptest::kFrameSec;
// Indexed from 0, while the picture names count from 1: entry 0 belongs to p8_obj_1.png. Both
// arrays share this index, so their order must match.
constexpr Point kHomes[2] = {{748, 100}, {628, 100}};
constexpr Point kTargets[2] = {{590, 240}, {793, 217}};
// The same point as the first object's home. A touch here means the lighter only after both
// objects are placed and it has risen into view.
constexpr Point kLighterHome{748, 100};
/// Just inside the bottom of the candle's outline (80 x 160 at its target).
constexpr Point kCandleBottom{793, 140};
constexpr Point kDoneButton{983, 540};
/// The panel's buttons once it rests at the centre.
constexpr Point kPlayAgain{438, 285}, kNext{658, 285};

std::string object(int n) {
    return "p8_obj_" + std::to_string(n) + ".png";
}

// Starts the candle scene by itself, so script time 0 is the scene's start and the recorded scene
// changes are only those made from it.
GameRun runCandle(const std::string& script) {
    return sptest::runScene(&sugarplum::Play8::createScene, script);
}

bool shown(const Json& nodes, const std::string& image) {
    return nodeWithImage(nodes, image)["shown"].boolean();
}

/// Drags object n (0 or 1) from its home to `to` and lifts the finger there.
void dragObject(Script& script, int n, Point to) {
    script.drag(kHomes[n], to);
}

/// Places both objects, first `first`, once they have slid in (at `readySec`, 1.0 s after the
/// scene starts); returns the second placement's time.
double placeBoth(Script& script, int first, double readySec = 1.0) {
    // The wait matters because touches during the slide-in are ignored: a drag begun too early
    // would pick nothing up and leave the later steps without a lighter.
    script.waitUntil(readySec);
    dragObject(script, first, kTargets[first]);
    // With two objects, 1 - first is the other one: 0 gives 1 and 1 gives 0.
    dragObject(script, 1 - first, kTargets[1 - first]);
    return script.now();
}

} // namespace

// Plays from the chooser to the chooser, so it also covers the handover from the table and the
// totals carried across scenes, which the runs started directly at the candle cannot show.
TEST(Play8, TheWholeActivityFromTheChooserThroughTheTableAndTheCandleToTheChooser) {
    constexpr Point kTableTargets[7] = {{538, 162}, {540, 305}, {538, 318}, {698, 270},
                                        {383, 270}, {483, 430}, {638, 450}};
    Script script;
    script.waitUntil(script.openTable() + 1.3);
    for (const Point& target : kTableTargets) {
        // Every table object is picked up from the same waiting place, so the order of the targets
        // decides which object each drag is meant for.
        script.drag({948, 320}, target);
        // After the seventh drag this wait ends 0.1 s past the change of scene, which is why 0.1
        // is taken off to get the time the candle was built.
        script.waitUntil(script.now() + 2.1);
    }
    // The candle is built 2.0 s after the seventh object, its objects in place 1.0 s later.
    const double built = script.now() - 0.1;
    // Its fade ends as the objects arrive.
    const double second = placeBoth(script, 0, built + 1.0 + kFrame);
    script.waitUntil(second + 1.1);
    script.drag(kLighterHome, kCandleBottom);
    // The done button comes 3.0 s after the lighting; the extra 0.1 s keeps the tap from landing
    // before it is there.
    script.waitUntil(script.now() + 3.1);
    script.line("tap " + at(kDoneButton));
    // The panel appears 3.0 s after the tap and still has to travel to the centre, where the
    // button positions hold.
    script.waitUntil(script.now() + 5.3);
    script.line("tap " + at(kNext));
    script.waitUntil(script.now() + 1.1);
    const GameRun run = sptest::runGame(script.text());
    ASSERT_EQ(run.status, 0) << run.errors;

    const auto replaces = run.all("scene", "op", "replace");
    // Stops the test on a wrong count, since the entries at 9 and 10 are read next.
    ASSERT_EQ(replaces.size(), 11u);
    EXPECT_EQ(replaces[9]["class"].str(), "Play8");
    EXPECT_NEAR(replaces[9]["t"].num(), built, kFrame);
    EXPECT_EQ(replaces[10]["class"].str(), "Selection1");
    // 14 coins on the table, 4 at the candle, none for the lighting.
    EXPECT_EQ(sptest::valuesOf(run.all("store", "key", "coin")),
              (std::vector<double>{2, 4, 6, 8, 10, 12, 14, 16, 18}));
    // Compares the full sequence, so a missing, repeated or extra write fails, including one made
    // at the candle or by the next button.
    EXPECT_EQ(sptest::valuesOf(run.all("store", "key", "tool")),
              (std::vector<double>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(run.soundTimes("sssss.mp3").size(), 1u);
    EXPECT_EQ(run.soundTimes("m_scene_done.mp3").size(), 1u);
    EXPECT_EQ(run.all("message", "text", "showSlot3").size(), 1u);
}

TEST(Play8, TheFirstSecondIgnoresTouchesThenEitherObjectGoesFirstAndTheLighterFollows) {
    for (int first : {0, 1}) {
        SCOPED_TRACE("object " + std::to_string(first + 1) + " first");
        Script script;
        script.line("dump");
        // Sliding in: neither where the objects are nor where they are going picks them.
        script.waitUntil(0.5);
        // The last two points lie halfway along the slide: from -400 to 100 the middle is -150.
        // Each gesture ends on a real target, so a wrongly accepted pick could also earn coins.
        for (const Point& p : {kHomes[0], kHomes[1], Point{748, -150}, Point{628, -150}}) {
            script.line("down " + at(p));
            script.line("move " + at(kTargets[0]));
            script.line("up " + at(kTargets[0]));
        }
        script.dumpAt(1.0);
        const double second = placeBoth(script, first);
        script.line("dump");
        // The lighter is on its way up: it cannot be picked yet.
        script.waitUntil(second + 0.5);
        script.line("down " + at(kLighterHome));
        script.line("up " + at(kLighterHome));
        // A frame before the arrival the lighter must still be below its home, and at the full
        // second exactly on it.
        script.dumpAt(second + 1.0 - kFrame);
        script.dumpAt(second + 1.0);
        const GameRun run = runCandle(script.text());

        const Json& start = run.dump(0);
        expectAt(nodeWithImage(start, object(1)), {748, -400}, "object 1 below the screen");
        expectAt(nodeWithImage(start, object(2)), {628, -400}, "object 2 below the screen");
        expectAt(nodeWithImage(start, "p8_lighter.png"), {748, -180}, "lighter");
        EXPECT_FALSE(shown(start, "p8_candle_flame_1.png"));
        expectAt(nodeWithImage(start, "p8_obj_2_shade.png"), kTargets[1], "the candle's shade");
        expectAt(nodeWithImage(run.dump(1), object(1)), kHomes[0], "slid in");
        expectAt(nodeWithImage(run.dump(1), object(2)), kHomes[1], "slid in");

        const auto picks = run.soundTimes("m_select.mp3");
        // Two sounds for two placements: any early touch that picked something up would add a
        // third.
        ASSERT_EQ(picks.size(), 2u) << "nothing in the first second, nor the lighter on its way";
        EXPECT_GE(picks[0], 1.0);
        const auto coins = run.all("store", "key", "coin");
        ASSERT_EQ(coins.size(), 2u);
        EXPECT_EQ(sptest::valuesOf(coins), (std::vector<double>{2, 4}));
        EXPECT_NEAR(coins[1]["t"].num(), second, kFrame);
        expectAt(nodeWithImage(run.dump(2), object(1)), kTargets[0], "placed");
        expectAt(nodeWithImage(run.dump(2), object(2)), kTargets[1], "placed");

        // The lighter arrives 1.0 s after the second placement, with its hiss.
        EXPECT_LT(nodeWithImage(run.dump(3), "p8_lighter.png")["y"].num(), 100);
        expectAt(nodeWithImage(run.dump(4), "p8_lighter.png"), kLighterHome, "lighter");
        const auto hiss = run.soundTimes("sssss.mp3");
        ASSERT_EQ(hiss.size(), 1u);
        EXPECT_NEAR(hiss[0], second + 1.0, kFrame);
    }
}

TEST(Play8, AnObjectOnTheOtherOutlineOrBesideItsOwnGoesHomeInHalfASecond) {
    struct Case {
        int n;
        Point dropAt;
    };
    // The first two cases drop each object on the other's target. The last two miss their own: 90
    // below 240 for object 1, and 107 to the right of 793 for object 2, whose outline reaches only
    // 40 to each side.
    const Case cases[] = {{0, kTargets[1]}, {1, kTargets[0]}, {0, {590, 150}}, {1, {900, 217}}};
    for (const Case& c : cases) {
        SCOPED_TRACE("object " + std::to_string(c.n + 1) + " at " + at(c.dropAt));
        Script script;
        script.waitUntil(1.0);
        dragObject(script, c.n, c.dropAt);
        const double missed = script.now();
        script.line("dump");
        // The single pick sound expected at the end proves this touch was refused.
        script.line("down " + at(kHomes[1 - c.n])); // the other waits: locked meanwhile
        script.line("up " + at(kHomes[1 - c.n]));
        script.dumpAt(missed + 0.5 - kFrame);
        script.dumpAt(missed + 0.5);
        script.dumpAt(missed + 1.5);
        const GameRun run = runCandle(script.text());

        const std::string picture = object(c.n + 1);
        // A held picture rides 30 above the finger, and this dump comes right at the lift, before
        // the way home has begun.
        expectAt(nodeWithImage(run.dump(0), picture), {c.dropAt.x, c.dropAt.y + 30}, "held");
        // Comparing x alone is enough, because no drop point shares its x with the home of the
        // object dropped there.
        EXPECT_NE(nodeWithImage(run.dump(1), picture)["x"].num(), kHomes[c.n].x);
        expectAt(nodeWithImage(run.dump(2), picture), kHomes[c.n], "home");
        EXPECT_NE(nodeWithImage(run.dump(3), picture)["rotation"].num(), 0) << "rocking";
        EXPECT_TRUE(run.all("store", "key", "coin").empty());
        EXPECT_EQ(run.soundTimes("m_select.mp3").size(), 1u);
    }
}

TEST(Play8, TheFingerLightsTheCandleAndTheDoneButtonFollowsThreeSecondsLater) {
    struct Case {
        const char* name;
        /// Lifts the finger 0.5 s after the lighting, while the lighter still follows it.
        bool liftsEarly;
    };
    for (const Case c : {Case{"held on", false}, Case{"lifted early", true}}) {
        SCOPED_TRACE(c.name);
        Script script;
        const double second = placeBoth(script, 0);
        script.waitUntil(second + 1.1);
        // Dropped short of the candle: back home in 0.5 s.
        script.drag(kLighterHome, {700, 150});
        script.waitUntil(script.now() + 0.6);
        // Below the candle's outline the lighter's picture overlaps it: nothing yet.
        script.line("down " + at(kLighterHome));
        // The outline's bottom edge is at 217 - 80 = 137, so the finger at 120 is outside while
        // the picture, carried 30 higher, already reaches in. This separates a test on the finger
        // from one on the picture.
        script.line("move 793 120");
        script.line("dump");
        script.frames(1);
        script.line("move " + at(kCandleBottom));
        const double lit = script.now();
        script.line("dump");
        script.frames(1);
        const Point later{700, 300};
        if (c.liftsEarly) {
            script.waitUntil(lit + 0.5);
            script.line("up " + at(later));
            // Lifted at 0.5 s and home 0.5 s later, the lighter is at rest by this dump. Both
            // branches take exactly one dump, which keeps the later indices equal.
            script.dumpAt(lit + 1.0 + kFrame);
        } else {
            script.waitUntil(lit + 1.0 - kFrame);
            script.line("move " + at(later));
            script.frames(1);
            script.waitUntil(lit + 1.0 + kFrame);
            // The second of following is over, so this move must have no effect: the dump has to
            // show the lighter at the earlier point, not near 400, 400.
            script.line("move 400 400");
            script.line("dump");
            script.line("up 400 400");
        }
        script.dumpAt(lit + 3.0 - kFrame);
        script.dumpAt(lit + 3.0 + kFrame);
        script.waitUntil(lit + 3.2);
        script.line("tap " + at(kDoneButton));
        const double done = script.now();
        script.dumpAt(done + 3.0 - kFrame);
        script.dumpAt(done + 3.0 + kFrame);
        const GameRun run = runCandle(script.text());

        // Two objects, the lighter's short drag and the drag that lights the candle make four.
        EXPECT_EQ(run.soundTimes("m_select.mp3").size(), 4u);
        const Json& overlapping = run.dump(0);
        EXPECT_FALSE(shown(overlapping, "p8_candle_flame_1.png"));
        const Json& lighter = nodeWithImage(overlapping, "p8_lighter.png");
        // Bottom edge plus height gives the picture's top.
        const double lighterTop = lighter["box"][1].num() + lighter["box"][3].num();
        ASSERT_GT(lighterTop, 137) << "the picture reaches into the outline";

        const Json& lighting = run.dump(1);
        EXPECT_TRUE(shown(lighting, "p8_candle_flame_1.png"));
        expectAt(nodeWithImage(lighting, "p8_candle_flame_1.png"), kTargets[1], "flame");
        EXPECT_EQ(run.all("store", "key", "coin").size(), 2u) << "lighting pays nothing";

        // Held on, it follows the finger for one second and then stops; lifted early, it
        // goes home, and leaves to the right with the rest of the timeline all the same.
        const Json& afterASecond = run.dump(2);
        const Point expected = c.liftsEarly ? kLighterHome : Point{later.x, later.y + 30};
        expectAt(nodeWithImage(afterASecond, "p8_lighter.png"), expected,
                 "the lighter after a second");
        EXPECT_FALSE(shown(run.dump(3), "c_btn_next.png"));
        EXPECT_TRUE(shown(run.dump(4), "c_btn_next.png"));
        // The exit is a shift of 700 from wherever the lighter stood: 748 becomes 1448 after going
        // home, and 700 becomes 1400 when held on.
        EXPECT_NEAR(nodeWithImage(run.dump(4), "p8_lighter.png")["x"].num(), expected.x + 700, 1);

        // The done button: fanfare now, the panel 3.0 s later; the sounds go on.
        const auto fanfare = run.soundTimes("m_scene_done.mp3");
        ASSERT_EQ(fanfare.size(), 1u);
        EXPECT_NEAR(fanfare[0], done, kFrame);
        EXPECT_TRUE(run.all("stop_effects").empty());
        EXPECT_FALSE(shown(run.dump(5), "c_complete.png"));
        EXPECT_TRUE(shown(run.dump(6), "c_complete.png"));
    }
}

TEST(Play8, ThePanelLeadsToAnEmptyTableOrToTheChooser) {
    struct Case {
        const char* name;
        Point button;
        const char* next;
        bool resetsTheTable;
    };
    for (const Case& c : {Case{"play again", kPlayAgain, "Play7", true},
                          Case{"next", kNext, "Selection1", false}}) {
        SCOPED_TRACE(c.name);
        Script script;
        // Places object 2 first, so the ending is also reached by the other order.
        const double second = placeBoth(script, 1);
        script.waitUntil(second + 1.1);
        script.drag(kLighterHome, kCandleBottom);
        script.waitUntil(script.now() + 3.1);
        script.line("tap " + at(kDoneButton));
        script.waitUntil(script.now() + 5.3); // the panel at rest
        script.line("tap " + at(c.button));
        const double pressed = script.now();
        script.waitUntil(pressed + 1.1);
        script.line("dump");
        const GameRun run = runCandle(script.text());

        const auto replaces = run.all("scene", "op", "replace");
        ASSERT_EQ(replaces.size(), 1u);
        EXPECT_EQ(replaces[0]["class"].str(), c.next);
        EXPECT_NEAR(replaces[0]["t"].num(), pressed, kFrame);
        // Sounds are stopped once, by leaving through the panel; the done button alone does not
        // stop them.
        EXPECT_EQ(run.all("stop_effects").size(), 1u);
        EXPECT_EQ(run.soundTimes("m_click.mp3").size(), 1u);
        const Json tool = run.lastStored("tool");
        if (c.resetsTheTable) {
            // Checks that a number was stored before it is read as one, so a missing value is not
            // mistaken for the expected 0.
            ASSERT_TRUE(std::holds_alternative<double>(tool.value));
            EXPECT_EQ(tool.num(), 0);
            // The empty table: the first shade and the first object waiting.
            expectAt(nodeWithImage(run.dump(0), "p7_obj_1_shade.png"), {538, 162}, "shade 1");
            expectAt(nodeWithImage(run.dump(0), "p7_obj_1.png"), {948, 320}, "object 1");
        } else {
            // Going on to the chooser must leave the table's stored progress untouched, so no
            // write at all is accepted, not even of the same value.
            EXPECT_TRUE(run.all("store", "key", "tool").empty());
        }
    }
}
