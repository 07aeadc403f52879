/*
 * Cooks the soup scene through scripted drags and checks the recorded dumps, sounds, coin writes
 * and scene changes against a timetable. A table lists the eight ingredients in the order they are
 * dragged, with the delays from delivery to the coin and to the next pick; playSoup walks it and
 * reports when the cooking starts, and later moments are counted from there. The WholeSoup tests
 * share a single run from the launch and read its dumps by a fixed numbering. The other tests
 * start the scene directly and script runs of their own, mostly for one rule at a time.
 */
#include "activities/soup/Play3.h"
#include "game/support/GameRun.h"
#include "game/support/RunChecks.h"
#include "game/support/Script.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using sptest::at;
using sptest::coinWrites;
using sptest::expectNear;
using sptest::findCountdown;
using sptest::GameRun;
using sptest::Json;
using sptest::nodeWithImage;
using sptest::Point;
using sptest::runGame;
using sptest::Script;
using sptest::timesOf;

namespace {

constexpr double kFrame = sptest::kFrameSec;

// Points each of which touches one item only (the bottles and the pieces overlap).
constexpr Point kWater{138, 200}, kSauce{220, 220}, kMeat{338, 175}, kSalt{423, 175},
    kBeans{708, 200};
// Index 0 is piece 1, "p3_cut_1.png", and so on. The table below delivers them as 3, 1, 2, but
// that order is a choice of the script: a later test begins with piece 2.
constexpr Point kPieces[3] = {{848, 160}, {905, 198}, {800, 120}};
// The middle of the front as drawn, not of the area that inPot accepts, whose middle is (568,
// 190). It lies well inside that area, so a drag ending here delivers.
constexpr Point kPot{548, 200};
constexpr Point kDoneButton{983, 540};

/// The pot's front, 206 x 150 at (548, 200), moved 20 to the right and cut 20 at the top.
bool inPot(Point p) {
    // As drawn, the front spans x 445 to 651 and y 125 to 275. Moved 20 to the right it spans 465
    // to 671, and 20 off the top leaves y up to 255. The edges count as inside; the test of the
    // pot's edges probes one point beyond each of them.
    return p.x >= 465 && p.x <= 671 && p.y >= 125 && p.y <= 255;
}

/// Drags to the middle of the pot; returns when the item is delivered there.
double dragToPot(Script& script, Point from) {
    return script.dragInto(from, kPot, inPot);
}

/// One step of the soup, its times counted from its delivery.
struct Step {
    const char* name;
    Point from;
    double coinSec;
    /// When the next item may be picked.
    double readySec;
};

// The row order is relied on elsewhere: rows 0 and 1 are the ones that pour, rows 0 to 4 ready a
// next step, and playSoup(script, 5) stops after the beans, with just the pieces to go. After the
// meat and the pieces the next pick is free as soon as the coin is paid; the others take 1.5 s
// more.
const std::vector<Step> kSteps = {
    {"water", kWater, 2.5, 4.0},       {"sauce", kSauce, 2.5, 4.0},
    {"meat", kMeat, 1.5, 1.5},         {"salt", kSalt, 3.0, 4.5},
    {"beans", kBeans, 2.5, 4.0},       {"piece 3", kPieces[2], 1.0, 1.0},
    {"piece 1", kPieces[0], 1.0, 1.0}, {"piece 2", kPieces[1], 1.0, 1.0},
};

struct Played {
    std::vector<double> deliveries;
    /// The third piece's end call, where the cooking starts.
    double cookingSec = 0;
};

/// Drags the ingredients in turn from `script`'s time on, each as soon as it may be picked;
/// `steps` of them (all by default).
Played playSoup(Script& script, std::size_t steps = kSteps.size()) {
    // `steps` must be from 1 to kSteps.size(): the last delivery is read below, so there has to be
    // one.
    Played played;
    for (std::size_t i = 0; i < steps; ++i) {
        const double delivered = dragToPot(script, kSteps[i].from);
        played.deliveries.push_back(delivered);
        // The extra 0.1 s keeps the next pick clear of the frame in which it becomes possible.
        // After the whole soup the script therefore stands 0.1 s into the cooking.
        script.waitUntil(delivered + kSteps[i].readySec + 0.1);
    }
    // Takes the delay of the table's last row whatever `steps` is, so the value means the start of
    // the cooking only after all eight steps. The tests that stop after five do not read it.
    played.cookingSec = played.deliveries.back() + kSteps.back().readySec;
    return played;
}

// Starts right in the soup scene, so script time 0 is its start and no menu has to be passed
// first.
GameRun runSoup(const Script& script) {
    return sptest::runScene(&sugarplum::Play3::createScene, script.text());
}

} // namespace

namespace {

/// The dumps the whole soup takes, in the order it takes them.
enum SoupDump {
    // The values serve as dump indices: this one is 0, and the six counting dumps take 1 to 6.
    kBuilt,
    /// 3.5 s after the cooking starts, and each second after, while the countdown shows 6 to 1.
    kCountingFirst,
    // Index 7, the seventh dump of the loop in SetUpTestSuite, 9.5 s into the cooking.
    kCountdownGone = kCountingFirst + 6,
    kPouringIntoTheBowl,
    kJustBeforeTheDoneButton,
    kJustAfterTheDoneButton,
};

/// The whole soup, played once from the launch for every step of this suite: home, the kitchen
/// in the chooser, the soup in the kitchen menu, every ingredient, the cooking, the bowl, the
/// done button, the panel's rate us and more games, and next.
class WholeSoup : public ::testing::Test {
protected:
    // GoogleTest calls this once before the first test of the suite, so the long run is played a
    // single time. The dumps must be scripted in the order of SoupDump, because dump() uses the
    // enum value as the index; a new dump needs a new enumerator at the same place.
    static void SetUpTestSuite() {
        Script script;
        s_built = script.openDish({198, 270});
        script.dumpAt(7.6); // kBuilt
        s_played = playSoup(script);
        const double c = s_played.cookingSec;
        // Gives s = 3.5, 4.5 and so on to 9.5, seven dumps. The half seconds keep them away from
        // the whole ones, at which the loops start and stop.
        for (double s = 3.5; s < 10; s += 1.0) {
            script.dumpAt(c + s); // kCountingFirst ... kCountdownGone
        }
        script.dumpAt(c + 10.5);              // kPouringIntoTheBowl
        // This dump and the next bracket the moment 13.0 s, at which the done button appears.
        script.dumpAt(c + 13.0 - 2 * kFrame); // kJustBeforeTheDoneButton
        script.dumpAt(c + 13.0 + kFrame);     // kJustAfterTheDoneButton
        script.waitUntil(c + 13.5);
        script.line("tap " + at(kDoneButton));
        // The panel is in place 5.2 s later; rate us and more games leave it there.
        script.waitUntil(c + 19.0);
        // These three taps all fall at c + 19.0. The one for next has to come last, since it
        // leaves the scene and the panel with it.
        script.line("tap 658 400");
        script.line("tap 548 165");
        script.line("tap 658 285");
        script.waitUntil(c + 20.0);
        s_run = std::make_unique<GameRun>(runGame(script.text()));
    }
    static void TearDownTestSuite() { s_run.reset(); }

    // A fatal failure in SetUp skips the test body, so after a failed run the tests report its
    // errors rather than reading dumps that may not exist.
    void SetUp() override { ASSERT_EQ(run().status, 0) << run().errors; }

    static const GameRun& run() { return *s_run; }
    static const Json& dump(SoupDump which) { return s_run->dump(which); }
    /// When the cooking starts: the third piece's end call.
    static double cooking() { return s_played.cookingSec; }
    static std::vector<Json> replaces() { return s_run->all("scene", "op", "replace"); }

    static inline double s_built = 0;
    static inline Played s_played;
    static inline std::unique_ptr<GameRun> s_run;
};

} // namespace

TEST_F(WholeSoup, TheKitchenMenuOpensTheSoup) {
    // Three replaces lie before the soup, index 3 enters it and index 4 leaves it.
    ASSERT_EQ(replaces().size(), 5u);
    EXPECT_EQ(replaces()[3]["class"].str(), "Play3");
    EXPECT_NEAR(replaces()[3]["t"].num(), s_built, kFrame);
    EXPECT_EQ(run().all("message", "text", "cacheSlot3").size(), 1u);
}

TEST_F(WholeSoup, BuiltTheWaterAloneIsReadyTheCountdownShowsSixTheCounterZero) {
    const Json& start = dump(kBuilt);
    // One colour channel is enough to tell an item that is ready (255) from a greyed one (128).
    EXPECT_EQ(nodeWithImage(start, "p3_water.png")["color"][0].num(), 255);
    EXPECT_EQ(nodeWithImage(start, "p3_sauce.png")["color"][0].num(), 128);
    EXPECT_EQ(nodeWithImage(start, "p3_cut_1.png")["color"][0].num(), 128);
    ASSERT_NE(findCountdown(start), nullptr);
    EXPECT_EQ((*findCountdown(start))["text"].str(), "6");
    EXPECT_TRUE((*findCountdown(start))["shown"].boolean());
    EXPECT_EQ(sptest::labelsWithText(start, "0").size(), 1u);
}

TEST_F(WholeSoup, EachStepPicksPaysAtItsMomentAndReadiesTheNext) {
    // Each step picks with "m_select.mp3" and pays 2 coins at its moment; the water and the
    // sauce pour with "m_falling.mp3", and each step but the pieces readies the next one.
    std::vector<double> falls, coins, readies;
    for (std::size_t i = 0; i < kSteps.size(); ++i) {
        const double d = s_played.deliveries[i];
        EXPECT_GT(d, 0) << kSteps[i].name << " reaches the pot";
        coins.push_back(d + kSteps[i].coinSec);
        if (i < 2) {
            falls.push_back(d + 1.5);
        }
        // The beans ready all three pieces at once, so there are five of these sounds for eight
        // steps.
        if (i < 5) {
            readies.push_back(d + kSteps[i].readySec);
        }
    }
    coins.push_back(cooking() + 11.5); // the soup in the bowl
    std::vector<double> values;
    expectNear(coinWrites(run(), &values), coins, "coin rewards");
    std::vector<double> expectedValues;
    // Eight deliveries and the bowl make nine payments of 2. The stored value is the running
    // total, so a payment missed or made twice would show in the values as well as in the times.
    for (int v = 2; v <= 18; v += 2) {
        expectedValues.push_back(v);
    }
    EXPECT_EQ(values, expectedValues);
    EXPECT_EQ(run().soundTimes("m_select.mp3").size(), kSteps.size());
    expectNear(run().soundTimes("m_falling.mp3"), falls, "pouring");
    expectNear(run().soundTimes("m_adjust.mp3"), readies, "next step");
}

TEST_F(WholeSoup, TheCookingLoopsFromThreeSecondsWhileTheCountdownGoesToOneAndDisappears) {
    const double c = cooking();
    for (const char* loop : {"m_clock.mp3", "m_fire.mp3"}) {
        const auto sounds = run().all("sound", "file", loop);
        ASSERT_EQ(sounds.size(), 1u) << loop;
        EXPECT_NEAR(sounds[0]["t"].num(), c + 3.0, kFrame) << loop;
        EXPECT_TRUE(sounds[0]["loop"].boolean()) << loop;
    }
    std::vector<double> stopsWhileCooking;
    for (double t : timesOf(run().all("stop_effects"))) {
        // Leaves out stops from before the cooking and any from the tap on the done button at c +
        // 13.5.
        if (t > c && t < c + 13.5 - kFrame) {
            stopsWhileCooking.push_back(t);
        }
    }
    expectNear(stopsWhileCooking, {c + 9.0}, "the loops stop");
    const char* counts[] = {"6", "5", "4", "3", "2", "1"};
    // Dump `s` is taken at 3.5 + s and shows 6 - s, so the 1 is seen at 8.5 s, half a second
    // before the loops stop.
    for (int s = 0; s < 6; ++s) {
        const Json* label = findCountdown(dump(static_cast<SoupDump>(kCountingFirst + s)));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ((*label)["text"].str(), counts[s]) << "at +" << 3.5 + s;
        EXPECT_TRUE((*label)["shown"].boolean());
    }
    EXPECT_FALSE((*findCountdown(dump(kCountdownGone)))["shown"].boolean());
}

TEST_F(WholeSoup, PouringIntoTheBowlThePotsBackTurnsWithItsFront) {
    const Json& pouring = dump(kPouringIntoTheBowl);
    const Json& front = nodeWithImage(pouring, "p3_utensil_front.png");
    const Json& back = nodeWithImage(pouring, "p3_utensil_back.png");
    // The parent is given as a node id. With the back attached under the front, turning the front
    // by -50 turns both, and one rotation is enough to check.
    EXPECT_EQ(back["parent"].num(), front["id"].num());
    EXPECT_EQ(front["x"].num(), 648);
    EXPECT_EQ(front["y"].num(), 320);
    EXPECT_NEAR(front["rotation"].num(), -50, 1e-3);
    EXPECT_TRUE(nodeWithImage(pouring, "p3_bowl_front.png")["shown"].boolean());
}

TEST_F(WholeSoup, TheDoneButtonThenThePanelWhoseNextLeadsToTheKitchen) {
    const double c = cooking();
    EXPECT_FALSE(
        nodeWithImage(dump(kJustBeforeTheDoneButton), "c_btn_next.png")["shown"].boolean());
    EXPECT_TRUE(nodeWithImage(dump(kJustAfterTheDoneButton), "c_btn_next.png")["shown"].boolean());
    expectNear(run().soundTimes("m_scene_done.mp3"), {c + 13.5}, "fanfare");
    EXPECT_EQ(run().all("message", "text", "showSlot3").size(), 1u);
    // One message each shows that both taps on the panel reached their buttons before next was
    // tapped.
    EXPECT_EQ(run().all("message", "text", "rateUs").size(), 1u);
    EXPECT_EQ(run().all("message", "text", "moreGames").size(), 1u);
    ASSERT_EQ(replaces().size(), 5u);
    EXPECT_EQ(replaces()[4]["class"].str(), "Play2");
    EXPECT_NEAR(replaces()[4]["t"].num(), c + 19.0, kFrame);
    EXPECT_EQ(replaces()[4]["fade"].num(), 1.0);
}

TEST(Play3, PlayAgainCooksAnotherSoup) {
    Script script;
    const Played played = playSoup(script);
    script.waitUntil(played.cookingSec + 13.5);
    script.line("tap " + at(kDoneButton));
    script.waitUntil(played.cookingSec + 19.0);
    script.line("tap 438 285");
    script.waitUntil(played.cookingSec + 21.0);
    script.line("dump");
    const GameRun run = runSoup(script);
    const auto replaces = run.all("scene", "op", "replace");
    ASSERT_EQ(replaces.size(), 1u);
    EXPECT_EQ(replaces[0]["class"].str(), "Play3");
    // Eight ingredients and the bowl at 2 coins each make 18, and the counter of the new scene
    // starts from there.
    EXPECT_EQ(sptest::labelsWithText(run.dump(), "18").size(), 1u) << "the new soup counts on";
}

TEST(Play3, TheBackKeyStopsTheCookingLoops) {
    Script script;
    const Played played = playSoup(script);
    // Between 3.0 s, when the loops start, and 9.0 s, when they would stop by themselves, so the
    // stop seen below comes from the key.
    const double back = played.cookingSec + 5.0;
    script.waitUntil(back);
    script.line("back");
    script.waitUntil(back + 2.0);
    const GameRun run = runSoup(script);
    ASSERT_EQ(run.soundTimes("m_clock.mp3").size(), 1u);
    EXPECT_EQ(sptest::soundsAndScenes(run, back),
              (std::vector<std::string>{"sound m_click.mp3", "stop_effects", "scene Home"}));
}

TEST(Play3, AnItemOutOfTurnCannotBePicked) {
    Script script;
    script.waitUntil(0.5);
    // The water is missing from this list because it is the one item whose turn it is.
    for (Point p : {kSauce, kMeat, kSalt, kBeans, kPieces[0], kPieces[1], kPieces[2]}) {
        script.line("down " + at(p));
        script.line("move " + at(kPot));
        script.line("up " + at(kPot));
    }
    script.dumpAt(3.0);
    const GameRun run = runSoup(script);
    EXPECT_TRUE(run.soundTimes("m_select.mp3").empty());
    EXPECT_TRUE(coinWrites(run).empty());
    for (const char* image : {"p3_sauce.png", "p3_meat.png", "p3_salt.png", "p3_beans.png",
                              "p3_cut_1.png", "p3_cut_2.png", "p3_cut_3.png"}) {
        // The places the items start from are outside this area, the nearest being the salt at x
        // 423 and the beans at 708 against 465 to 671, so an item inside would have been moved
        // there.
        EXPECT_FALSE(inPot({nodeWithImage(run.dump(), image)["x"].num(),
                            nodeWithImage(run.dump(), image)["y"].num()}))
            << image;
    }
}

TEST(Play3, ReleasedAwayFromThePotAnItemGoesHomeAndOnlyThenTheNextPickCounts) {
    struct Case {
        const char* name;
        std::string release;
        Point releasedAt;
    };
    const Case cases[] = {
        // A touch that moves more than a tap's slop is a drag, however short.
        {"a short drag", "move " + at({kWater.x + 20, kWater.y}) + "\nup " +
                             at({kWater.x + 20, kWater.y}),
         {kWater.x + 20, kWater.y}},
        {"a drag", "move 300 400\nup 300 400", {300, 400}},
    };
    // The bottle is released at 0.5 s and takes 1.0 s to go home. The dump and the second pick at
    // 1.0 s fall half way, and the third pick comes one frame after it is due home. That pick
    // delivers, and the wait to 5.0 s leaves time for its coin at about 4.0 s.
    for (const Case& c : cases) {
        Script script;
        script.waitUntil(0.5);
        script.line("down " + at(kWater));
        script.line("dump");
        script.line(c.release);
        script.dumpAt(1.0);
        script.line("down " + at(kWater)); // while it is on its way back
        script.line("move " + at(kPot));
        script.line("up " + at(kPot));
        script.dumpAt(1.5 + kFrame);
        script.line("down " + at(kWater));
        script.line("move " + at(kPot));
        script.waitUntil(5.0);
        const GameRun run = runSoup(script);

        const Json& held = run.dump(0);
        EXPECT_FALSE(nodeWithImage(held, "p3_water_lid.png")["shown"].boolean()) << c.name;
        const Json& halfway = nodeWithImage(run.dump(1), "p3_water.png");
        // For the short drag the middle is x (158 + 138) / 2 = 148; for the long one it is (219,
        // 300).
        EXPECT_NEAR(halfway["x"].num(), (c.releasedAt.x + kWater.x) / 2, 1) << c.name;
        EXPECT_NEAR(halfway["y"].num(), (c.releasedAt.y + kWater.y) / 2, 1) << c.name;
        const Json& home = run.dump(2);
        const Json& bottle = nodeWithImage(home, "p3_water.png");
        EXPECT_EQ(bottle["x"].num(), kWater.x) << c.name;
        EXPECT_EQ(bottle["y"].num(), kWater.y) << c.name;
        EXPECT_EQ(bottle["actions"].num(), 1) << c.name << ": it pulses";
        EXPECT_TRUE(nodeWithImage(home, "p3_water_lid.png")["shown"].boolean()) << c.name;
        EXPECT_EQ(nodeWithImage(home, "p3_water_lid.png")["actions"].num(), 1) << c.name;

        // The release stops all sounds, the pick sound too; the pick on the way back is lost.
        std::vector<std::string> order;
        for (const Json& e : run.events) {
            // The limit lies after the lost pick at 1.0 s and before the good one at about 1.5 s,
            // so the list would show a sound or a stop caused by the lost one.
            if (e["t"].num() < 1.4 &&
                (e["ev"].str() == "sound" || e["ev"].str() == "stop_effects")) {
                order.push_back(e["ev"].str() + (e.has("file") ? " " + e["file"].str() : ""));
            }
        }
        EXPECT_EQ(order, (std::vector<std::string>{"sound m_select.mp3", "stop_effects"}))
            << c.name;
        expectNear(run.soundTimes("m_select.mp3"), {0.5, 1.5 + kFrame}, c.name);
        expectNear(coinWrites(run), {1.5 + kFrame + 2.5}, c.name);
    }
}

TEST(Play3, DeliveryHappensOnTheFirstMoveIntoThePotAndLaterMovesDoNotDrag) {
    Script script;
    script.waitUntil(0.5);
    script.line("down " + at(kWater));
    script.line("move 400 200");
    script.line("dump");
    // x 400 was still left of the pot's edge at 465, so the bottle just followed the finger; 470
    // is inside, and the delivery counts from this move without a release.
    script.line("move 470 200");
    const double delivered = script.now();
    script.waitUntil(delivered + kFrame);
    script.line("move 300 450");
    script.line("dump");
    script.line("up 300 450");
    script.waitUntil(delivered + 4.5);
    const GameRun run = runSoup(script);

    const Json& following = nodeWithImage(run.dump(0), "p3_water.png");
    EXPECT_EQ(following["x"].num(), 400);
    EXPECT_EQ(following["y"].num(), 200);
    const Json& pouring = nodeWithImage(run.dump(1), "p3_water.png");
    // One frame after the delivery the bottle has hardly left the delivery point, which the small
    // tolerance allows for. Had it followed the finger, it would be at (300, 450).
    EXPECT_NEAR(pouring["x"].num(), 470, 2) << "on its way from where it was delivered";
    EXPECT_NEAR(pouring["y"].num(), 200, 3);
    EXPECT_TRUE(run.all("stop_effects").empty()) << "lifting the finger changes nothing";
    expectNear(run.soundTimes("m_falling.mp3"), {delivered + 1.5}, "pouring");
    expectNear(coinWrites(run), {delivered + 2.5}, "coin");
}

TEST(Play3, ThePotTakesTheFingerInsideItsFrontMovedRightAndCutAtTheTop) {
    struct Case {
        Point finger;
        bool delivered;
    };
    const Case cases[] = {
        {{465, 200}, true}, {{464, 200}, false}, {{671, 200}, true}, {{672, 200}, false},
        {{548, 125}, true}, {{548, 124}, false}, {{548, 255}, true}, {{548, 256}, false},
    };
    // The finger jumps from the bottle to the tested point in one move, so no point between can
    // deliver. The water pays 2.5 s after delivery, so by 3.0 s a coin write tells whether the pot
    // took it.
    for (const Case& c : cases) {
        Script script;
        script.line("down " + at(kWater));
        script.line("move " + at(c.finger));
        script.line("up " + at(c.finger));
        script.waitUntil(3.0);
        const GameRun run = runSoup(script);
        EXPECT_EQ(coinWrites(run).size(), c.delivered ? 1u : 0u) << at(c.finger);
    }
}

TEST(Play3, ACutPieceIsHeldAboveTheFingerButDeliveredByTheFinger) {
    Script script;
    playSoup(script, 5);
    script.line("down " + at(kPieces[1]));
    script.line("move 600 110"); // the finger below the pot, the piece over it
    script.line("dump");
    script.line("move 600 130");
    const double delivered = script.now();
    script.line("dump");
    script.line("up 600 130");
    script.waitUntil(delivered + 1.5);
    script.line("dump");
    const GameRun run = runSoup(script);

    // The piece is drawn 30 above the finger. With the finger at y 110 it is at 140, within the
    // pot's 125 to 255, and still not delivered; at y 130 the finger itself is inside.
    const Json& over = nodeWithImage(run.dump(0), "p3_cut_2.png");
    EXPECT_EQ(over["x"].num(), 600);
    EXPECT_EQ(over["y"].num(), 140);
    EXPECT_EQ(nodeWithImage(run.dump(1), "p3_cut_2.png")["y"].num(), 160);
    std::vector<double> coins = coinWrites(run);
    // Five coins from the steps up to the beans and one from this piece. It is the first piece in,
    // so the coin also shows that piece 2 need not wait for piece 3.
    ASSERT_EQ(coins.size(), 6u);
    EXPECT_NEAR(coins.back(), delivered + 1.0, kFrame);
    EXPECT_FALSE(nodeWithImage(run.dump(2), "p3_cut_2.png")["shown"].boolean());
    EXPECT_TRUE(run.soundTimes("m_clock.mp3").empty()) << "two pieces are still to go";
}

TEST(Play3, APickDuringAnotherPiecesWayBackIsIgnored) {
    Script script;
    playSoup(script, 5);
    const double tapped = script.now();
    // Let go a little off its place: a drag, so the piece goes home.
    const Point off{kPieces[2].x + 20, kPieces[2].y};
    script.line("down " + at(kPieces[2]));
    script.line("move " + at(off));
    script.line("up " + at(off));
    // Half way through the 1.0 s the first piece needs to get home. The same pick is made again
    // one frame after that time is over.
    script.waitUntil(tapped + 0.5);
    script.line("down " + at(kPieces[1]));
    script.line("move " + at(kPot));
    script.line("up " + at(kPot));
    script.waitUntil(tapped + 1.0 + kFrame);
    script.line("down " + at(kPieces[1]));
    script.line("move " + at(kPot));
    script.waitUntil(tapped + 2.5);
    const GameRun run = runSoup(script);
    const auto picks = run.soundTimes("m_select.mp3");
    // Five picks up to the beans, then the piece that goes home and the accepted second try. The
    // pick at tapped + 0.5 makes no sound.
    ASSERT_EQ(picks.size(), 7u);
    EXPECT_NEAR(picks[5], tapped, kFrame);
    EXPECT_NEAR(picks[6], tapped + 1.0 + kFrame, kFrame);
    std::vector<double> coins = coinWrites(run);
    ASSERT_EQ(coins.size(), 6u) << "only the second try delivers";
    // Picked and delivered at tapped + 1.0 + kFrame, and a piece pays 1.0 s after its delivery.
    EXPECT_NEAR(coins.back(), tapped + 2.0 + kFrame, kFrame);
}

TEST(Play3, AnItemPickedWhileItsGreyLiftsIsFullyColoured) {
    Script script;
    script.waitUntil(0.5);
    const double delivered = dragToPot(script, kWater);
    // The sauce bottle's grey starts lifting when the water's step ends, 4.0 s after delivery.
    script.waitUntil(delivered + 4.0 + 3 * kFrame);
    script.line("down " + at(kSauce));
    script.line("dump");
    const GameRun run = runSoup(script);
    // The water and the sauce: the second sound shows that the pick was accepted although the grey
    // was still lifting.
    ASSERT_EQ(run.soundTimes("m_select.mp3").size(), 2u);
    const Json& color = nodeWithImage(run.dump(), "p3_sauce.png")["color"];
    // Three frames into the change from 128 to 255 the colour would still be part way, so the full
    // sum of 765 shows that the pick itself completes it.
    EXPECT_EQ(color[0].num() + color[1].num() + color[2].num(), 3 * 255);
}
