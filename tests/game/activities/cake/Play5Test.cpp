/*
 * Plays a cake scene of three phases (mixing, baking, decorating) by scripted touches and checks
 * what came of them. The play helpers append touches to a Script and return the moments at which
 * they took effect; the tests add fixed delays to those moments and compare the sums with the
 * sounds, store writes and scene changes of the finished run. Node dumps taken between touches are
 * read back by index, in the order they were scripted. The phase is chosen by the stored "part",
 * so a test either seeds it through runCake or plays its way there. Script lines leave the
 * script's clock where it is and only the waits move it, so moments must be scripted in ascending
 * order.
 */
#include "activities/cake/Play5.h"
#include "game/support/GameRun.h"
#include "game/support/RunChecks.h"
#include "game/support/Script.h"
#include "game/support/StoreFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using sptest::at;
using sptest::expectNear;
using sptest::findCountdown;
using sptest::GameRun;
using sptest::Json;
using sptest::nodeWithImage;
using sptest::Point;
using sptest::Script;
using sptest::timesOf;

namespace {

// Added to a moment to look just after it, and also the tolerance of the single time checks.
constexpr double kFrame = sptest::kFrameSec;

// Phase 0: points each of which touches one item only.
constexpr Point kChocolate{148, 220}, kFlavour{248, 240}, kSugar{368, 190}, kFlour{718, 240},
    kEgg{848, 220}, kMilk{948, 190}, kMixer{948, 340};
constexpr Point kBowl{548, 260};
// Where the egg rests once it has been placed, and so where it is tapped to crack it.
constexpr Point kEggAboveBowl{548, 340};
// Phase 1.
constexpr Point kDoor{510, 240};
// A little below the pan's centre, which rests at (548, 160).
constexpr Point kPan{548, 150};
// Phase 2.
constexpr Point kCreamBag{818, 220};
constexpr Point kCherries{278, 140};
// The centre of the tin, where the cherries also end up.
constexpr Point kOnTheCake{548, 160};
constexpr Point kDoneButton{983, 540};

/// The bowl's back, 240 x 140 at (548, 260), moved 20 right, 30 cut at the bottom, 10 added on
/// top.
bool inBowl(Point p) {
    // Here y grows upwards. In x, 548 - 120 + 20 = 448 to 548 + 120 + 20 = 688; in y, 260 - 70 +
    // 30 = 220 to 260 + 70 + 10 = 340.
    return p.x >= 448 && p.x <= 688 && p.y >= 220 && p.y <= 340;
}
/// The tin, 166 x 114 at (548, 160).
bool onPan(Point p) {
    // Half the size on each side of the centre: 548 - 83 = 465 to 631, and 160 - 57 = 103 to 217.
    return p.x >= 465 && p.x <= 631 && p.y >= 103 && p.y <= 217;
}

/// One step of the mixing, its times counted from its delivery (the egg's crack: its tap).
struct MixingStep {
    const char* name;
    Point from;
    /// -1: no coin.
    double coinSec;
    /// When the next item may be picked.
    double readySec;
};

// The order is the one the scene demands. The egg takes two entries because it is first dragged
// and then tapped. The mixer has no successor: its 4.6 is the moment the baking scene replaces
// this one. Six entries pay, which makes the 12 coins of the mixing.
const std::vector<MixingStep> kMixing = {
    {"chocolate", kChocolate, 3.5, 5.0}, {"flavour", kFlavour, 2.5, 4.0},
    {"sugar", kSugar, 3.5, 4.5},         {"flour", kFlour, 2.3, 3.8},
    {"egg placed", kEgg, -1, 1.0},       {"egg cracked", kEggAboveBowl, -1, 2.0},
    {"milk", kMilk, 2.5, 5.0},           {"mixer", kMixer, 4.5, 4.6},
};
// The index of "egg cracked" in kMixing, which must move with it if the table changes. As a count
// of steps it also means "up to and including the egg's placing".
constexpr std::size_t kCrack = 5;

/// When a step was picked (the crack: tapped) and delivered.
struct Played {
    double picked, delivered;
};

/// Plays the mixing from `script`'s time on, each step as soon as it may; `steps` of them (all
/// by default).
std::vector<Played> playMixing(Script& script, std::size_t steps = kMixing.size()) {
    // Leaves the script 0.1 s after the last step's readySec, so a caller can pick the next item
    // at once and read script.now() as its pick time.
    std::vector<Played> played;
    for (std::size_t i = 0; i < steps; ++i) {
        const MixingStep& step = kMixing[i];
        // For the tap both times are the same; a drag replaces the second with the moment its
        // finger reached the bowl.
        Played p{script.now(), script.now()};
        if (i == kCrack) {
            script.line("tap " + at(step.from));
        } else {
            p.delivered = script.dragInto(step.from, kBowl, inBowl);
        }
        played.push_back(p);
        // The extra 0.1 s keeps the next touch clear of the very frame in which the item becomes
        // ready.
        script.waitUntil(p.delivered + step.readySec + 0.1);
    }
    return played;
}

/// The delivery times of `played`.
std::vector<double> deliveries(const std::vector<Played>& played) {
    std::vector<double> d;
    for (const Played& p : played) {
        d.push_back(p.delivered);
    }
    return d;
}

/// The baking's moments: the door tapped open, the pan let go in the oven, the door tapped shut.
struct Baked {
    double opened, panIn, shut;
};

// Expects the door shut and the pan on the table, and ends at the tap that shuts the door, without
// waiting for the baking.
Baked playBaking(Script& script) {
    Baked b{};
    b.opened = script.now();
    script.line("tap " + at(kDoor));
    // The door needs 0.4 s to open fully and the pan cannot be picked before that.
    script.waitUntil(b.opened + 0.5);
    script.line("down " + at(kPan));
    script.waitUntil(script.now() + kFrame);
    script.line("move 520 230");
    script.line("up " + at(kDoor));
    // The move and the release share one moment, which is also when the first coin of the baking
    // is paid.
    b.panIn = script.now();
    script.waitUntil(b.panIn + 0.5);
    b.shut = script.now();
    script.line("tap " + at(kDoor));
    return b;
}

/// `n` moves of a held cream bag inside the tin, to and fro.
void rubCream(Script& script, int n) {
    // Starts at x = 520 and alternates with 580, both well inside the tin's 465 to 631, so each
    // move counts as cream. All of them fall on the script's current moment.
    for (int k = 0; k < n; ++k) {
        script.line("move " + std::to_string(k % 2 ? 580 : 520) + " 160");
    }
}

/// The decorating: the cream rubbed on in one go, then the cherries; returns the cherries'
/// delivery.
double playDecorating(Script& script) {
    script.line("down " + at(kCreamBag));
    // The smallest number that finishes the cream; after 110 moves it is still translucent.
    rubCream(script, 111);
    script.line("up 580 160");
    // The cherries can be picked only once the bag has left, 1.0 s after the last move.
    script.waitUntil(script.now() + 1.1);
    const double cherries = script.dragInto(kCherries, kOnTheCake, onPan);
    // The cherries pay 1.0 s after their delivery, and the done button is there by then.
    script.waitUntil(cherries + 1.1);
    return cherries;
}

// With part 0 nothing is seeded, since a scene without a stored phase begins with the mixing.
// Other values, even those out of range, are written to a store file first.
GameRun runCake(const Script& script, int part = 0) {
    if (part == 0) {
        return sptest::runScene(&sugarplum::Play5::createScene, script.text());
    }
    const sptest::StoreFile store({{"part", part}});
    return store.run(&sugarplum::Play5::createScene, script.text());
}

// Flattens the sounds, scene replacements, stopped effects and store writes from a moment on into
// short strings such as "sound m_click.mp3", "scene Home" or "store coin", in their order. Stored
// values are left out.
std::vector<std::string> eventsFrom(const GameRun& run, double from) {
    std::vector<std::string> tail;
    for (const Json& e : run.events) {
        const std::string ev = e["ev"].str();
        // Half a frame of slack keeps an event of the wanted frame whose time was rounded down,
        // yet shuts out the frame before.
        if (e["t"].num() >= from - kFrame / 2 &&
            (ev == "sound" || (ev == "scene" && e["op"].str() == "replace") ||
             ev == "stop_effects" || ev == "store")) {
            tail.push_back(ev + (e.has("file") ? " " + e["file"].str() : "") +
                           (e.has("class") ? " " + e["class"].str() : "") +
                           (e.has("key") ? " " + e["key"].str() : ""));
        }
    }
    return tail;
}

} // namespace

// Runs the whole game instead of the scene alone, so each phase is reached through the "part" that
// the one before it stored.
TEST(Play5, TheWholeCakeFromTheKitchenMenuThroughItsThreePhases) {
    Script script;
    const double built = script.openDish({898, 270});
    script.waitUntil(built + 1.0);
    const std::vector<double> mixed = deliveries(playMixing(script));
    // 4.6 is the mixer's readySec.
    const double bakingBuilt = mixed.back() + 4.6;
    script.waitUntil(bakingBuilt + 1.1); // the fade is over
    const Baked baked = playBaking(script);
    // 0.4 s for the door to shut, 5.0 s of countdown and 2.0 s with the finished cake out of the
    // oven: 7.4 s after the tap.
    const double decoratingBuilt = baked.shut + 0.4 + 5.0 + 2.0;
    script.waitUntil(decoratingBuilt + 1.1);
    const double cherries = playDecorating(script);
    script.line("tap " + at(kDoneButton));
    const double done = script.now();
    script.waitUntil(done + 5.3);
    script.line("tap 438 285"); // play again
    script.waitUntil(done + 6.5);
    script.line("dump");
    const GameRun run = sptest::runGame(script.text());
    ASSERT_EQ(run.status, 0) << run.errors;

    // Kitchen menu, then a new scene for each phase and for play again.
    const auto replaces = run.all("scene", "op", "replace");
    // Three lead up to the kitchen menu, so the cake's own start at index 3: mixing, baking,
    // decorating and the mixing again, 3 + 4 = 7.
    ASSERT_EQ(replaces.size(), 7u);
    std::vector<double> cakeScenes;
    for (std::size_t i = 3; i < replaces.size(); ++i) {
        EXPECT_EQ(replaces[i]["class"].str(), "Play5");
        EXPECT_EQ(replaces[i]["fade"].num(), 1.0);
        cakeScenes.push_back(replaces[i]["t"].num());
    }
    expectNear(cakeScenes, {built, bakingBuilt, decoratingBuilt, done + 5.3}, "cake scenes");
    // Cached once for each of the four cake scenes, but shown only at the end of the whole cake.
    EXPECT_EQ(run.all("message", "text", "cacheSlot3").size(), 4u);
    EXPECT_EQ(run.all("message", "text", "showSlot3").size(), 1u);

    // "part": 0 from the menu, 1 and 2 at the ends of mixing and baking, 0 on play again.
    std::vector<double> parts;
    expectNear(sptest::storeWrites(run, "part", &parts),
               {5.5, bakingBuilt, decoratingBuilt, done + 5.3}, "part");
    EXPECT_EQ(parts, (std::vector<double>{0, 1, 2, 0}));

    // 20 coins from an empty store: 12 mixing, 4 baking, 4 decorating; the egg pays nothing.
    std::vector<double> coins;
    for (std::size_t i = 0; i < kMixing.size(); ++i) {
        // Skips the two egg entries, whose coinSec is -1.
        if (kMixing[i].coinSec >= 0) {
            coins.push_back(mixed[i] + kMixing[i].coinSec);
        }
    }
    coins.push_back(baked.panIn);
    // The oven opens 0.4 + 5.0 s after the tap that shuts it.
    coins.push_back(baked.shut + 5.4);
    coins.push_back(decoratingBuilt + 1.1); // the 111th move, at once
    coins.push_back(cherries + 1.0);
    std::vector<double> values;
    expectNear(sptest::storeWrites(run, "coin", &values), coins, "coin rewards");
    // Each reward adds 2 to the stored total, which carries over from scene to scene: six writes
    // in the mixing, two in the baking, two in the decorating.
    EXPECT_EQ(values, (std::vector<double>{2, 4, 6, 8, 10, 12, 14, 16, 18, 20}));
    EXPECT_NEAR(run.soundTimes("m_menuClick.mp3").back(), done, kFrame);
    // The fanfare is the first step of the burst's timeline: it plays in the next frame.
    expectNear(run.soundTimes("m_scene_done.mp3"), {done + kFrame}, "fanfare");

    // Play again starts a new mixing, the counter going on.
    const Json& again = run.dump();
    EXPECT_TRUE(nodeWithImage(again, "p5_chocolate.png")["shown"].boolean());
    EXPECT_EQ(sptest::labelsWithText(again, "20").size(), 1u);
}

// The mixer is dragged by hand and not by playMixing, so that dumps can be placed in the middle of
// its stirring.
TEST(Play5, MixingStepsInTurnWithTheirPoursAndTimelines) {
    Script script;
    script.waitUntil(0.5);
    script.dumpAt(0.5);
    const std::vector<double> d = deliveries(playMixing(script, kMixing.size() - 1));
    // The mixer, on its way to stir.
    const double mixer = script.dragInto(kMixer, kBowl, inBowl);
    // Stirring starts at 1.5 s; a few frames later the batter has begun to fade in and its opacity
    // is above 0.
    script.dumpAt(mixer + 1.5 + 3 * kFrame);
    // Between the end of the fade at 4.5 s and the change of scene at 4.6 s.
    script.dumpAt(mixer + 4.5 + kFrame);
    script.waitUntil(mixer + 5.0);
    const GameRun run = runCake(script);

    // Built: the chocolate alone is ready; the others wait greyed, the mixer off screen.
    const Json& start = run.dump(0);
    EXPECT_EQ(nodeWithImage(start, "p5_chocolate.png")["color"][0].num(), 255);
    for (const char* greyed : {"p5_flavor.png", "p5_flavor_lid.png", "p5_sugar.png", "p5_flour.png",
                               "p5_egg_tray_1.png", "p5_milk.png"}) {
        EXPECT_EQ(nodeWithImage(start, greyed)["color"][0].num(), 128) << greyed;
    }
    EXPECT_FALSE(nodeWithImage(start, "p5_egg.png")["shown"].boolean());
    EXPECT_EQ(nodeWithImage(start, "p5_mixture.png")["x"].num(), 1448);
    // The pouring chocolate is there from the start but flattened to no height.
    EXPECT_EQ(nodeWithImage(start, "p5_chocolate_falling.png")["scale"][1].num(), 0);
    EXPECT_EQ(sptest::labelsWithText(start, "0").size(), 1u);

    std::vector<double> coins, readies, falls, stops;
    // Stops before the mixer, whose coin and stops are added by hand below.
    for (std::size_t i = 0; i + 1 < kMixing.size(); ++i) {
        EXPECT_GT(d[i], 0) << kMixing[i].name << " reaches the bowl";
        if (kMixing[i].coinSec >= 0) {
            coins.push_back(d[i] + kMixing[i].coinSec);
        }
        // The egg's placing readies the crack without a chime.
        if (std::string(kMixing[i].name) != "egg placed") {
            // Six chimes in all: four for the ingredients before the egg, one for the crack and
            // one for the milk.
            readies.push_back(d[i] + kMixing[i].readySec);
        }
    }
    // Chocolate and flavour pour to a looped "m_falling.mp3", stopped at the end of the pour.
    for (std::size_t i : {0u, 1u}) {
        falls.push_back(d[i] + 1.5);
        // The pour ends as its coin is paid, so the chocolate is heard from 1.5 to 3.5 s after
        // delivery and the flavour from 1.5 to 2.5 s.
        stops.push_back(d[i] + kMixing[i].coinSec);
    }
    coins.push_back(mixer + 4.5);
    stops.push_back(mixer + 4.5);
    // The second stop comes with the scene change, 0.1 s after the one that ends the stirring.
    stops.push_back(mixer + 4.6);
    expectNear(timesOf(run.all("store", "key", "coin")), coins, "coin rewards");
    expectNear(run.soundTimes("m_adjust.mp3"), readies, "next step");
    expectNear(run.soundTimes("m_falling.mp3"), falls, "pouring");
    for (const Json& e : run.all("sound", "file", "m_falling.mp3")) {
        EXPECT_TRUE(e["loop"].boolean());
    }
    expectNear(run.soundTimes("m_egg_crack.mp3"), {d[kCrack]}, "crack");
    expectNear(run.soundTimes("m_mixture.mp3"), {mixer + 1.5}, "mixer");
    expectNear(timesOf(run.all("stop_effects")), stops, "sounds stopped");
    EXPECT_EQ(run.soundTimes("m_select.mp3").size(), kMixing.size() - 1) << "the crack is a tap";

    // Stirring: the batter covers the mixer as it fades in; then the baking is built.
    const Json& stirring = run.dump(1);
    const Json& batter = nodeWithImage(stirring, "p5_bowl_mixture.png");
    const Json& mixerNode = nodeWithImage(stirring, "p5_mixture.png");
    // The higher z is drawn on top.
    EXPECT_GT(batter["z"].num(), mixerNode["z"].num());
    EXPECT_NEAR(mixerNode["rotation"].num(), -45, 1e-3);
    EXPECT_GT(batter["opacity"].num(), 0);
    EXPECT_EQ(nodeWithImage(run.dump(2), "p5_bowl_mixture.png")["opacity"].num(), 255);
    expectNear(timesOf(run.all("store", "key", "part")), {mixer + 4.6}, "phase 1");
    EXPECT_EQ(run.lastStored("part").num(), 1);
    expectNear(timesOf(run.all("scene", "op", "replace")), {mixer + 4.6}, "the baking");
}

TEST(Play5, MixingItemsOutOfTurnAndTheMixerBeforeItHasSlidInCannotBePicked) {
    Script script;
    script.waitUntil(0.5);
    // Everything but the chocolate is dragged to the bowl while only the chocolate is ready.
    for (Point p : {kFlavour, kSugar, kFlour, kEgg, kMilk, kMixer, kEggAboveBowl}) {
        script.line("down " + at(p));
        script.line("move " + at(kBowl));
        script.line("up " + at(kBowl));
    }
    script.dumpAt(0.6);
    // Six steps end with the cracked egg and leave the milk ready.
    const std::vector<Played> played = playMixing(script, 6);
    const double milkPicked = script.now();
    const double milk = script.dragInto(kMilk, kBowl, inBowl);
    // The milk's step ends 4.0 s after its delivery; the mixer then slides in for 1.0 s.
    script.waitUntil(milk + 4.5);
    // The mixer slides from x = 1448 to 948, so halfway through its second it is at (1448 + 948) /
    // 2 = 1198. Neither the place where it will arrive nor the place where it is lets it be
    // picked.
    for (Point p : {kMixer, Point{1198, 340}}) {
        script.line("down " + at(p));
        script.line("up " + at(p));
    }
    script.waitUntil(milk + 5.0 + kFrame);
    script.line("down " + at(kMixer));
    const GameRun run = runCake(script);

    std::vector<double> picks;
    for (std::size_t i = 0; i < played.size(); ++i) {
        // The crack is a tap and makes no pick sound.
        if (i != kCrack) {
            picks.push_back(played[i].picked);
        }
    }
    picks.push_back(milkPicked);
    picks.push_back(milk + 5.0 + kFrame);
    expectNear(run.soundTimes("m_select.mp3"), picks, "only each in its turn");
    // The only dump was taken right after the early drags, so the grey shows that none of them
    // advanced the mixing.
    for (const char* image : {"p5_flavor.png", "p5_sugar.png", "p5_flour.png", "p5_milk.png"}) {
        EXPECT_EQ(nodeWithImage(run.dump(), image)["color"][0].num(), 128) << image;
    }
    EXPECT_FALSE(nodeWithImage(run.dump(), "p5_egg.png")["shown"].boolean());
}

TEST(Play5, DeliveryIsDecidedByTheFingerDuringTheMove) {
    Script script;
    script.waitUntil(0.5);
    script.line("down " + at(kChocolate));
    // 440 is short of the bowl's left edge at 448, and 450 below is just past it.
    script.line("move 440 260"); // the picture over the bowl, the finger left of it
    script.line("dump");
    script.line("move 450 260");
    const double delivered = script.now();
    // From here on the chocolate flies by itself; moving the finger far away and lifting it must
    // not bring it back.
    script.waitUntil(delivered + kFrame);
    script.line("move 200 450");
    script.line("up 200 450");
    script.dumpAt(delivered + 0.5);
    script.waitUntil(delivered + 5.5);
    const GameRun run = runCake(script);

    const Json& held = nodeWithImage(run.dump(0), "p5_chocolate.png");
    EXPECT_EQ(held["x"].num(), 440);
    EXPECT_EQ(held["y"].num(), 260);
    const Json& pouring = nodeWithImage(run.dump(1), "p5_chocolate.png");
    // Halfway along from 450 to 548, at 499.
    EXPECT_NEAR(pouring["x"].num(), 450 + (548 - 450) * 0.5, 2) << "on its way to pour";
    std::vector<std::string> expected{"sound m_select.mp3", "sound m_falling.mp3", "stop_effects",
                                      "sound m_coin.mp3", "store coin"};
    std::vector<std::string> tail = eventsFrom(run, 0);
    // The sparkle, random and next-step sounds are dropped by their prefixes, which leaves the
    // chocolate's own sequence to compare.
    tail.erase(std::remove_if(tail.begin(), tail.end(),
                              [](const std::string& e) {
                                  return e.rfind("sound m_sparking", 0) == 0 ||
                                         e.rfind("sound m_random_", 0) == 0 ||
                                         e.rfind("sound m_adjust", 0) == 0;
                              }),
               tail.end());
    EXPECT_EQ(tail, expected) << "lifting the finger changes nothing";
    expectNear(run.soundTimes("m_falling.mp3"), {delivered + 1.5}, "pouring");
}

TEST(Play5, ReleasedAwayFromTheBowlAnItemGoesHomeWithItsLidAndOnlyThenTheNextPickCounts) {
    Script script;
    // Only the chocolate is played, which leaves the flavour ready.
    const std::vector<Played> d = playMixing(script, 1);
    const double picked = script.now();
    script.line("down " + at(kFlavour));
    script.line("dump");
    script.line("move 300 450");
    script.line("up 300 450");
    // The way home takes 1.0 s, so at 0.5 s the flavour is midway between the release and its
    // place: (300 + 248) / 2 = 274 and (450 + 240) / 2 = 345.
    script.dumpAt(picked + 0.5);
    script.line("down " + at(kFlavour)); // while it is on its way back
    script.line("move " + at(kBowl));
    script.line("up " + at(kBowl));
    script.dumpAt(picked + 1.0 + kFrame);
    script.line("down " + at(kFlavour));
    script.line("move " + at(kBowl));
    // Long enough for the flavour's coin, due 2.5 s after the second try, about 3.5 s after the
    // first pick.
    script.waitUntil(picked + 4.0);
    const GameRun run = runCake(script);

    EXPECT_FALSE(nodeWithImage(run.dump(0), "p5_flavor_lid.png")["shown"].boolean());
    const Json& halfway = nodeWithImage(run.dump(1), "p5_flavor.png");
    EXPECT_NEAR(halfway["x"].num(), (300 + kFlavour.x) / 2, 1);
    EXPECT_NEAR(halfway["y"].num(), (450 + kFlavour.y) / 2, 1);
    // The lid stays hidden during the flight and returns only when the flavour is home.
    EXPECT_FALSE(nodeWithImage(run.dump(1), "p5_flavor_lid.png")["shown"].boolean());
    const Json& home = run.dump(2);
    EXPECT_EQ(nodeWithImage(home, "p5_flavor.png")["x"].num(), kFlavour.x);
    EXPECT_EQ(nodeWithImage(home, "p5_flavor.png")["actions"].num(), 1) << "it pulses";
    EXPECT_TRUE(nodeWithImage(home, "p5_flavor_lid.png")["shown"].boolean());
    EXPECT_EQ(nodeWithImage(home, "p5_flavor_lid.png")["actions"].num(), 1);
    // The touch during the flight is missing here: it made no pick.
    expectNear(run.soundTimes("m_select.mp3"), {d[0].picked, picked, picked + 1.0 + kFrame},
               "picks");
    expectNear(timesOf(run.all("store", "key", "coin")),
               {d[0].delivered + 3.5, picked + 1.0 + kFrame + 2.5}, "coins");
}

TEST(Play5, TappingTheCrackedEggOrTheBowlAgainDoesNothing) {
    Script script;
    // Stops after the egg's placing, with the crack as the next step.
    playMixing(script, kCrack);
    const double tapped = script.now();
    script.line("tap " + at(kEggAboveBowl));
    script.dumpAt(tapped + 0.25);
    script.line("tap " + at(kEggAboveBowl));
    script.line("tap " + at(kBowl));
    // The crack's step is over now and the milk is ready, and a further tap must still do nothing.
    script.waitUntil(tapped + 2.0 + kFrame);
    script.line("tap " + at(kEggAboveBowl));
    script.dumpAt(tapped + 2.5);
    const GameRun run = runCake(script);

    expectNear(run.soundTimes("m_egg_crack.mp3"), {tapped}, "one crack");
    const Json& cracking = run.dump(0);
    EXPECT_EQ(nodeWithImage(cracking, "p5_egg_cracked.png")["x"].num(), kEggAboveBowl.x);
    EXPECT_TRUE(nodeWithImage(cracking, "p5_egg_falling.png")["shown"].boolean());
    EXPECT_NEAR(nodeWithImage(cracking, "p5_egg_falling.png")["y"].num(), 330 - 25, 1);
    const Json& after = run.dump(1);
    // The empty shell has moved 700 to the right, to 1248.
    EXPECT_NEAR(nodeWithImage(after, "p5_egg_cracked.png")["x"].num(), 548 + 700, 1);
    EXPECT_EQ(nodeWithImage(after, "p5_egg_in_bowl.png")["scale"][0].num(), 1);
    EXPECT_EQ(nodeWithImage(after, "p5_milk.png")["color"][0].num(), 255);
    // The four ingredients before the egg and the crack; the egg's placing has no chime.
    EXPECT_EQ(run.soundTimes("m_adjust.mp3").size(), 5u);
    EXPECT_EQ(timesOf(run.all("store", "key", "coin")).size(), 4u) << "the egg pays nothing";
}

TEST(Play5, TheBackKeyDuringAPourStopsAllSoundsAndKeepsThePhase) {
    Script script;
    script.waitUntil(0.5);
    const double delivered = script.dragInto(kChocolate, kBowl, inBowl);
    // The middle of the pour, which lasts from 1.5 to 3.5 s after delivery.
    const double back = delivered + 2.0; // the chocolate pours to its loop
    script.waitUntil(back);
    script.line("back");
    // Runs on past the coin due 1.5 s after the back key and up to the moment the flavour would
    // have been ready, so a scene still running would show in the events.
    script.waitUntil(back + 3.0);
    const sptest::StoreFile store({{"part", 0}});
    const GameRun run = store.run(&sugarplum::Play5::createScene, script.text());
    expectNear(run.soundTimes("m_falling.mp3"), {delivered + 1.5}, "pouring");
    EXPECT_EQ(eventsFrom(run, back),
              (std::vector<std::string>{"sound m_click.mp3", "stop_effects", "scene Home"}))
        << "no coin, no phase written: the scene froze";
    EXPECT_TRUE(run.all("store", "key", "part").empty());
}

TEST(Play5, BakingOpensTheDoorTakesThePanInAndCountsDownFromSix) {
    Script script;
    script.line("dump");
    script.line("down " + at(kPan)); // before the door is open
    script.line("up " + at(kPan));
    script.waitUntil(0.5);
    const double opened = script.now();
    script.line("tap " + at(kDoor));
    script.dumpAt(opened + 0.2 + kFrame);
    script.line("down " + at(kPan)); // the door is still opening
    script.line("up " + at(kPan));
    script.dumpAt(opened + 0.4 + kFrame);
    // This tap sounds but does not start the baking, and the pan can still be picked afterwards.
    script.line("tap " + at(kDoor)); // open, the pan still on the table
    // Dropped outside the door, the pan slides back in 0.5 s.
    script.waitUntil(opened + 1.0);
    script.line("down " + at(kPan));
    script.waitUntil(script.now() + kFrame);
    script.line("move 548 400");
    script.line("up 548 400");
    const double released = script.now();
    script.dumpAt(released + 0.25);
    script.dumpAt(released + 0.5 + kFrame);
    // Into the oven, then the door shut.
    script.waitUntil(released + 1.0);
    script.line("down " + at(kPan));
    script.waitUntil(script.now() + kFrame);
    script.line("move 520 230");
    script.line("up " + at(kDoor));
    const double panIn = script.now();
    script.line("dump");
    script.waitUntil(panIn + 0.5);
    const double shut = script.now();
    script.line("tap " + at(kDoor));
    script.dumpAt(shut + 0.2 + kFrame);
    for (int s = 0; s < 5; ++s) {
        script.dumpAt(shut + 0.4 + s + kFrame);
    }
    script.dumpAt(shut + 5.4 + kFrame);
    script.waitUntil(shut + 7.5);
    const GameRun run = runCake(script, 1);

    // The door is one node whose image changes from 1 (shut) through 2 to 3 (open), so it is found
    // by the common prefix. Gives a copy, or an empty Json when a dump has no door.
    auto door = [&](std::size_t dump) {
        for (const Json& n : run.dump(dump).array()) {
            if (n.has("image") && n["image"].str().rfind("p5_oven_door_", 0) == 0) {
                return n;
            }
        }
        return Json{};
    };
    // The dumps in order: 0 at the start, 1 and 2 the door opening, 3 and 4 the pan sliding back,
    // 5 the pan in the oven, 6 the door shutting, 7 to 11 the countdown from 5 to 1, 12 the oven
    // open again.
    const Json& start = run.dump(0);
    EXPECT_EQ((*findCountdown(start))["text"].str(), "6");
    EXPECT_TRUE((*findCountdown(start))["shown"].boolean());
    EXPECT_EQ(nodeWithImage(start, "p5_pan_cake.png")["opacity"].num(), 0);
    EXPECT_TRUE(nodeWithImage(start, "c_arrow.png")["shown"].boolean());
    EXPECT_EQ(door(0)["image"].str(), "p5_oven_door_1.png");
    EXPECT_EQ(door(1)["image"].str(), "p5_oven_door_2.png");
    EXPECT_FALSE(nodeWithImage(run.dump(1), "c_arrow.png")["shown"].boolean());
    EXPECT_EQ(door(2)["image"].str(), "p5_oven_door_3.png");

    // Every door tap sounds, the one on the open door with the pan outside too.
    expectNear(run.soundTimes("m_ovendoor.mp3"), {opened, opened + 0.4 + kFrame, shut}, "door");
    // The pan is picked twice only: never before the door is fully open.
    expectNear(run.soundTimes("m_select.mp3"), {opened + 1.0, released + 1.0}, "picks");
    const Json& back = nodeWithImage(run.dump(3), "p5_pan.png");
    // Let go at y = 400 with its home at 160: 280 after 0.25 of the 0.5 s.
    EXPECT_NEAR(back["y"].num(), (400 + 160) / 2.0, 2) << "halfway back";
    const Json& home = nodeWithImage(run.dump(4), "p5_pan.png");
    EXPECT_EQ(home["x"].num(), 548);
    EXPECT_EQ(home["y"].num(), 160);
    EXPECT_EQ(home["actions"].num(), 1) << "it pulses";

    // In the oven at half size, behind the door; the arrow now points at the door to shut it.
    const Json& inside = run.dump(5);
    const Json& pan = nodeWithImage(inside, "p5_pan.png");
    EXPECT_EQ(pan["x"].num(), 510);
    EXPECT_EQ(pan["y"].num(), 260);
    EXPECT_EQ(pan["scale"][0].num(), 0.5);
    // The door has to be drawn over the pan while it is inside.
    EXPECT_GT(door(5)["z"].num(), pan["z"].num());
    EXPECT_EQ(nodeWithImage(inside, "c_arrow.png")["y"].num(), 230);
    EXPECT_TRUE(nodeWithImage(inside, "c_arrow.png")["shown"].boolean());
    EXPECT_EQ(door(6)["image"].str(), "p5_oven_door_2.png");

    // Shut: the countdown shows 5 at once, then 4 to 1, and is hidden at 0, never showing it.
    const char* counts[] = {"5", "4", "3", "2", "1"};
    // Dump 7 + s was taken s seconds after the door had shut, one frame late so that the label has
    // already changed.
    for (int s = 0; s < 5; ++s) {
        EXPECT_EQ((*findCountdown(run.dump(7 + s)))["text"].str(), counts[s]) << s;
        EXPECT_TRUE((*findCountdown(run.dump(7 + s)))["shown"].boolean()) << s;
    }
    EXPECT_EQ(door(7)["image"].str(), "p5_oven_door_1.png");
    // By the count of 1 the batter has given way to the baked cake, before the door opens on it.
    EXPECT_EQ(nodeWithImage(run.dump(11), "p5_pan_cake.png")["opacity"].num(), 255);
    EXPECT_EQ(nodeWithImage(run.dump(11), "p5_pan_mixture.png")["opacity"].num(), 0);
    const Json& out = run.dump(12);
    EXPECT_FALSE((*findCountdown(out))["shown"].boolean());
    EXPECT_EQ(door(12)["image"].str(), "p5_oven_door_3.png");
    const Json& cake = nodeWithImage(out, "p5_pan.png");
    EXPECT_EQ(cake["y"].num(), 160);
    EXPECT_EQ(cake["scale"][0].num(), 1);
    // Out of the oven the order is reversed, so the cake is drawn in front of the open door.
    EXPECT_GT(cake["z"].num(), door(12)["z"].num());

    const auto clock = run.all("sound", "file", "m_clock.mp3");
    ASSERT_EQ(clock.size(), 1u);
    EXPECT_TRUE(clock[0]["loop"].boolean());
    // The ticking starts when the door has closed, 0.4 s after the tap, and not at the tap itself.
    EXPECT_NEAR(clock[0]["t"].num(), shut + 0.4, kFrame);
    expectNear(timesOf(run.all("store", "key", "coin")), {panIn, shut + 5.4}, "coins");
    expectNear(timesOf(run.all("store", "key", "part")), {shut + 7.4}, "phase 2");
    EXPECT_EQ(run.lastStored("part").num(), 2);
}

// Each move inside the tin adds 2 to the cream's opacity: 50 moves give 100 and 110 give 220. The
// 111th does not give 222 but jumps to 255 and ends the step.
TEST(Play5, DecoratingCreamKeepsItsPartAndIsOpaqueAfter111MovesThenTheCherries) {
    Script script;
    script.line("down " + at(kCherries)); // before the cream is done
    script.line("up " + at(kCherries));
    script.waitUntil(0.5);
    script.line("down " + at(kCreamBag));
    script.line("move 700 300"); // off the cake: no cream
    rubCream(script, 50);
    // Leaves the cake again: this move and the one before the rubbing must not count, or the
    // opacity would be above 100.
    script.line("move 700 300");
    script.line("dump");
    script.line("up 700 300");
    const double letGo = script.now();
    // The bag takes 1.0 s to return and can then be picked again.
    script.dumpAt(letGo + 1.0 + kFrame);
    script.line("down " + at(kCreamBag));
    // 50 + 60 = 110 moves, one short of the end.
    rubCream(script, 60);
    script.line("dump");
    rubCream(script, 1); // the 111th
    const double creamDone = script.now();
    script.line("dump");
    script.line("up 580 160");
    script.waitUntil(creamDone + 0.5);
    script.line("down " + at(kCherries)); // the bag is still on its way out
    script.line("up " + at(kCherries));
    script.waitUntil(creamDone + 1.0 + kFrame);
    const double cherries = script.dragInto(kCherries, kOnTheCake, onPan);
    script.waitUntil(cherries + 1.0 + kFrame);
    script.line("dump");
    // With the cherries on the cake, taps on all three places must bring no further pick or coin.
    script.line("tap " + at(kCreamBag));
    script.line("tap " + at(kCherries));
    script.line("tap " + at(kOnTheCake));
    script.waitUntil(cherries + 2.0);
    const GameRun run = runCake(script, 2);

    const Json& partial = run.dump(0);
    EXPECT_EQ(nodeWithImage(partial, "p5_pan_cake_cream.png")["opacity"].num(), 100);
    // The bag tilts once it is over the cake and keeps the tilt while held; it straightens on its
    // way home or when the cream is done.
    EXPECT_NEAR(nodeWithImage(partial, "p5_cream.png")["rotation"].num(), -50, 1e-3)
        << "still tilted off the cake";
    const Json& backHome = nodeWithImage(run.dump(1), "p5_cream.png");
    EXPECT_EQ(backHome["x"].num(), kCreamBag.x);
    EXPECT_EQ(backHome["rotation"].num(), 0);
    EXPECT_EQ(nodeWithImage(run.dump(1), "p5_pan_cake_cream.png")["opacity"].num(), 100)
        << "the cream is kept";
    EXPECT_EQ(nodeWithImage(run.dump(2), "p5_pan_cake_cream.png")["opacity"].num(), 220);
    EXPECT_EQ(nodeWithImage(run.dump(3), "p5_pan_cake_cream.png")["opacity"].num(), 255);
    EXPECT_EQ(nodeWithImage(run.dump(3), "p5_cream.png")["rotation"].num(), 0);

    const Json& end = run.dump(4);
    const Json& onTop = nodeWithImage(end, "p5_pan_cake_cherries.png");
    EXPECT_EQ(onTop["x"].num(), 548);
    EXPECT_EQ(onTop["y"].num(), 160);
    EXPECT_TRUE(nodeWithImage(end, "c_btn_next.png")["shown"].boolean());
    expectNear(run.soundTimes("m_select.mp3"),
               {0.5, letGo + 1.0 + kFrame, creamDone + 1.0 + kFrame},
               "picks: the cherries only after the cream");
    expectNear(timesOf(run.all("store", "key", "coin")), {creamDone, cherries + 1.0}, "coins");
}

// The phases are 0 to 2, so 3 matches none of them.
TEST(Play5, AStoredPhaseOutOfRangeBuildsTheKitchenAloneAndOnlyTheBackKeyLeaves) {
    Script script;
    script.line("dump");
    // One or more touch points from each phase; the event list at the end shows that none of the
    // taps made a sound.
    for (Point p : {kChocolate, kDoor, kPan, kCreamBag, kCherries, kBowl}) {
        script.line("tap " + at(p));
    }
    script.waitUntil(1.0);
    script.line("back");
    script.waitUntil(1.5);
    const GameRun run = runCake(script, 3);
    const Json& nodes = run.dump();
    EXPECT_TRUE(nodeWithImage(nodes, "p5_oven.png")["shown"].boolean());
    for (const char* image : {"p5_chocolate.png", "p5_pan.png", "p5_cream.png"}) {
        // The items must not exist at all, which is more than being hidden.
        EXPECT_TRUE(sptest::nodesWithImage(nodes, image).empty()) << image;
    }
    EXPECT_EQ(eventsFrom(run, 0),
              (std::vector<std::string>{"sound m_click.mp3", "stop_effects", "scene Home"}));
}
