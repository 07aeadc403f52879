#include "activities/burger/Play4.h"
#include "game/support/GameRun.h"
#include "game/support/RunChecks.h"
#include "game/support/Script.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using sptest::at;
using sptest::coinWrites;
using sptest::expectNear;
using sptest::GameRun;
using sptest::Json;
using sptest::nodeWithImage;
using sptest::Point;
using sptest::Script;
using sptest::soundsAndScenes;
using sptest::timesOf;

namespace {

constexpr double kFrame = sptest::kFrameSec;

constexpr Point kOil{348, 190}, kRawChicken{748, 170}, kFriedChicken{773, 185};
/// Where the sliding ingredients are touched once they have arrived at (948, 320): each
/// picture is the whole burger canvas, so any point of it will do.
constexpr Point kArrived{948, 320};
constexpr Point kPan{548, 190}, kPlate{498, 160};
constexpr Point kDoneButton{983, 540};

/// The pan, 260 x 110 at (548, 190), and the burger plate, 270 x 80 at (498, 160).
bool inPan(Point p) {
    return p.x >= 418 && p.x <= 678 && p.y >= 135 && p.y <= 245;
}
bool onPlate(Point p) {
    return p.x >= 363 && p.x <= 633 && p.y >= 120 && p.y <= 200;
}
// The two overlap; these points are in one of them only.
constexpr Point kPlateOnly{380, 160}, kPanOnly{660, 230};

/// One step of the burger, its times counted from its delivery.
struct Step {
    const char* name;
    Point from;
    bool toPan;
    double coinSec;
    /// When the next ingredient may be picked.
    double readySec;
};

const std::vector<Step> kSteps = {
    {"oil", kOil, true, 3.5, 5.0},
    {"raw chicken", kRawChicken, true, 1.0, 8.0},
    {"lettuce", kArrived, false, 1.0, 2.0},
    {"fried chicken", kFriedChicken, false, 1.0, 2.0},
    {"mayonnaise", kArrived, false, 3.5, 6.0},
    {"ketchup", kArrived, false, 3.5, 6.0},
    {"salad", kArrived, false, 1.0, 2.0},
    {"top bun", kArrived, false, 1.0, 1.0},
};
enum StepIndex { kOilStep, kRawStep, kLettuceStep, kFriedStep, kMayoStep, kKetchupStep };

/// Drags the first `steps` ingredients in turn, each as soon as it may be picked (the first
/// at once); returns their delivery times. Nothing is waited for after the last.
std::vector<double> playBurger(Script& script, std::size_t steps = kSteps.size()) {
    std::vector<double> deliveries;
    double ready = script.now();
    for (std::size_t i = 0; i < steps; ++i) {
        const Step& step = kSteps[i];
        script.waitUntil(ready);
        const double delivered = step.toPan ? script.dragInto(step.from, kPan, inPan)
                                            : script.dragInto(step.from, kPlate, onPlate);
        EXPECT_GT(delivered, 0) << step.name << " reaches its target";
        deliveries.push_back(delivered);
        ready = delivered + step.readySec + 0.1;
    }
    return deliveries;
}

GameRun runBurger(const Script& script) {
    return sptest::runScene(&sugarplum::Play4::createScene, script.text());
}

const Json& countdownLabel(const Json& nodes) {
    if (const Json* label = sptest::findCountdown(nodes)) {
        return *label;
    }
    throw std::runtime_error("no countdown label");
}

const char* const kBurgerLayers[] = {"p4_burger_bottom.png",  "p4_burger_lettuce.png",
                                     "p4_burger_meat.png",    "p4_burger_mayonese.png",
                                     "p4_burger_ketchup.png", "p4_burger_salad.png",
                                     "p4_burger_top.png"};

} // namespace

TEST(Play4, TheWholeBurgerFromTheKitchenMenu) {
    // Launch, home, the kitchen in the chooser, the burger in the kitchen menu.
    Script script;
    const double built = script.openDish({548, 270});
    script.dumpAt(7.6);
    std::vector<double> d = playBurger(script, 2);
    const double raw = d[kRawStep];
    script.dumpAt(raw + 2.5);
    for (double s = 3.5; s < 8; s += 1.0) {
        script.dumpAt(raw + s);
    }
    script.dumpAt(raw + 8.0 + kFrame); // fried, the lettuce arrived
    // The rest of the burger, the pan's return dumped before the fried chicken is dragged.
    double ready = raw + 8.1;
    for (std::size_t i = kLettuceStep; i < kSteps.size(); ++i) {
        script.waitUntil(ready);
        if (i == kFriedStep) {
            script.line("dump");
        }
        d.push_back(script.dragInto(kSteps[i].from, kPlate, onPlate));
        ready = d.back() + kSteps[i].readySec + 0.1;
    }
    const double top = d.back();
    script.dumpAt(top + 1.0 - kFrame);
    script.dumpAt(top + 1.0 + kFrame);
    script.waitUntil(top + 1.5);
    script.line("tap " + at(kDoneButton));
    // The panel is in place 5.2 s later; rate us and more games leave it there.
    script.waitUntil(top + 7.0);
    script.line("tap 658 400");
    script.line("tap 548 165");
    script.line("tap 658 285");
    script.waitUntil(top + 8.0);
    const GameRun run = sptest::runGame(script.text());
    ASSERT_EQ(run.status, 0) << run.errors;

    const auto replaces = run.all("scene", "op", "replace");
    ASSERT_EQ(replaces.size(), 5u);
    EXPECT_EQ(replaces[3]["class"].str(), "Play4");
    EXPECT_NEAR(replaces[3]["t"].num(), built, kFrame);
    EXPECT_EQ(run.all("message", "text", "cacheSlot3").size(), 1u);

    // Built: the oil alone is ready, the chicken greyed, the burger not yet there, the later
    // ingredients waiting off screen, the countdown hidden, the counter at 0.
    const Json& start = run.dump(0);
    EXPECT_EQ(nodeWithImage(start, "p4_oil.png")["actions"].num(), 1) << "it pulses";
    EXPECT_EQ(nodeWithImage(start, "p4_pan_chicken_1.png")["color"][0].num(), 128);
    EXPECT_EQ(nodeWithImage(start, "p4_material_plate.png")["color"][0].num(), 128);
    EXPECT_FALSE(nodeWithImage(start, "p4_burger_plate.png")["shown"].boolean());
    EXPECT_FALSE(nodeWithImage(start, "p4_burger_bottom.png")["shown"].boolean());
    for (const char* image : {"p4_burger_lettuce.png", "p4_mayonese.png", "p4_ketchup.png",
                              "p4_burger_salad.png", "p4_burger_top.png"}) {
        EXPECT_EQ(nodeWithImage(start, image)["x"].num(), 1448) << image;
        EXPECT_EQ(nodeWithImage(start, image)["y"].num(), 320) << image;
    }
    EXPECT_FALSE(countdownLabel(start)["shown"].boolean());
    EXPECT_EQ(sptest::labelsWithText(start, "0").size(), 1u);

    // Each step picks with "m_select.mp3" and pays 2 coins at its moment, 16 in all.
    std::vector<double> coins;
    for (std::size_t i = 0; i < kSteps.size(); ++i) {
        coins.push_back(d[i] + kSteps[i].coinSec);
    }
    std::vector<double> values;
    expectNear(coinWrites(run, &values), coins, "coin rewards");
    EXPECT_EQ(values, (std::vector<double>{2, 4, 6, 8, 10, 12, 14, 16}));
    EXPECT_EQ(run.soundTimes("m_select.mp3").size(), kSteps.size());
    // The next step is ready: the chicken after the oil, each arrival, the pan's return.
    expectNear(run.soundTimes("m_adjust.mp3"),
               {d[kOilStep] + 5.0, raw + 8.0, d[kLettuceStep] + 2.0, d[kFriedStep] + 2.0,
                d[kMayoStep] + 6.0, d[kKetchupStep] + 6.0, d[6] + 2.0},
               "next step");

    // The oil, the mayonnaise and the ketchup loop while they pour, 1.5 to 3.5 s after their
    // delivery; the clock while the chicken fries, 2.0 to 8.0 s after its.
    struct Loop {
        const char* file;
        double from, to;
    };
    const Loop loops[] = {{"m_falling.mp3", d[kOilStep] + 1.5, d[kOilStep] + 3.5},
                          {"m_clock.mp3", raw + 2.0, raw + 8.0},
                          {"m_ketchup.mp3", d[kMayoStep] + 1.5, d[kMayoStep] + 3.5},
                          {"m_ketchup.mp3", d[kKetchupStep] + 1.5, d[kKetchupStep] + 3.5}};
    // The pan sizzles with the clock, until the frying's end stops every effect.
    expectNear(run.soundTimes("m_sizzle.mp3"), {raw + 2.0}, "sizzle");
    for (const Json& e : run.all("sound", "file", "m_sizzle.mp3")) {
        EXPECT_TRUE(e["loop"].boolean());
    }
    std::vector<double> loopStarts, stops, expectedStops;
    for (const char* file : {"m_falling.mp3", "m_clock.mp3", "m_ketchup.mp3"}) {
        for (const Json& e : run.all("sound", "file", file)) {
            EXPECT_TRUE(e["loop"].boolean()) << file;
            loopStarts.push_back(e["t"].num());
        }
    }
    for (const Loop& loop : loops) {
        expectedStops.push_back(loop.to);
        // Nothing stops the loop before its end of pour.
        EXPECT_EQ(soundsAndScenes(run, loop.from + kFrame, loop.to - kFrame),
                  std::vector<std::string>{})
            << loop.file;
    }
    expectNear(loopStarts, {loops[0].from, loops[1].from, loops[2].from, loops[3].from}, "loops");
    for (double t : timesOf(run.all("stop_effects"))) {
        if (t > built + 1.5 && t < top + 2.0) {
            stops.push_back(t);
        }
    }
    // The last one is the done button's.
    expectedStops.push_back(top + 1.5);
    expectNear(stops, expectedStops, "the loops stop");
    // The frying ends before the lettuce arrives in the same frame, so its chime is heard.
    EXPECT_EQ(soundsAndScenes(run, raw + 8.0, raw + 8.0),
              (std::vector<std::string>{"stop_effects", "sound m_adjust.mp3"}));

    // The countdown: hidden until the first tick, then 5 to 1, gone at 0; the chicken is
    // fried then, on the small pan on the cooker, and the burger plate and bun appear.
    EXPECT_FALSE(countdownLabel(run.dump(1))["shown"].boolean());
    const char* counts[] = {"5", "4", "3", "2", "1"};
    for (int s = 0; s < 5; ++s) {
        const Json& label = countdownLabel(run.dump(2 + s));
        EXPECT_EQ(label["text"].str(), counts[s]) << "at +" << 3.5 + s;
        EXPECT_TRUE(label["shown"].boolean()) << "at +" << 3.5 + s;
    }
    const Json& fried = run.dump(7);
    EXPECT_FALSE(countdownLabel(fried)["shown"].boolean());
    const Json& chicken = nodeWithImage(fried, "p4_pan_chicken_2.png");
    EXPECT_EQ(chicken["x"].num(), 543);
    EXPECT_EQ(chicken["y"].num(), 385);
    EXPECT_NEAR(chicken["scale"][0].num(), 0.4, 1e-3);
    EXPECT_EQ(nodeWithImage(fried, "p4_pan.png")["x"].num(), 553);
    EXPECT_TRUE(nodeWithImage(fried, "p4_burger_plate.png")["shown"].boolean());
    EXPECT_TRUE(nodeWithImage(fried, "p4_burger_bottom.png")["shown"].boolean());
    EXPECT_EQ(nodeWithImage(fried, "p4_burger_lettuce.png")["x"].num(), 948);

    // The pan back beside the burger, full size, the fried chicken in it, pulsing.
    const Json& back = run.dump(8);
    EXPECT_EQ(nodeWithImage(back, "p4_pan.png")["x"].num(), 798);
    EXPECT_EQ(nodeWithImage(back, "p4_pan.png")["scale"][0].num(), 1);
    EXPECT_EQ(nodeWithImage(back, "p4_pan_chicken_2.png")["x"].num(), 773);
    EXPECT_EQ(nodeWithImage(back, "p4_pan_chicken_2.png")["actions"].num(), 1);
    EXPECT_EQ(nodeWithImage(back, "p4_pan_oil.png")["scale"][0].num(), 0);

    // The done button after the top bun's reward; every layer of the burger on the bun.
    EXPECT_FALSE(nodeWithImage(run.dump(9), "c_btn_next.png")["shown"].boolean());
    const Json& done = run.dump(10);
    EXPECT_TRUE(nodeWithImage(done, "c_btn_next.png")["shown"].boolean());
    for (const char* layer : kBurgerLayers) {
        const Json& n = nodeWithImage(done, layer);
        EXPECT_TRUE(n["shown"].boolean()) << layer;
        EXPECT_EQ(n["x"].num(), 498) << layer;
        EXPECT_EQ(n["y"].num(), 200) << layer;
        EXPECT_EQ(n["scale"][0].num(), 1) << layer;
        EXPECT_EQ(n["rotation"].num(), 0) << layer;
    }
    EXPECT_FALSE(nodeWithImage(done, "p4_pan_chicken_2.png")["shown"].boolean());
    EXPECT_GT(nodeWithImage(done, "p4_pan.png")["x"].num(), 1096 + 130) << "the pan has left";

    // The panel's fanfare at the tap; next leads to the kitchen menu.
    expectNear(run.soundTimes("m_scene_done.mp3"), {top + 1.5}, "fanfare");
    EXPECT_EQ(run.all("message", "text", "showSlot3").size(), 1u);
    EXPECT_EQ(run.all("message", "text", "rateUs").size(), 1u);
    EXPECT_EQ(run.all("message", "text", "moreGames").size(), 1u);
    EXPECT_EQ(replaces[4]["class"].str(), "Play2");
    EXPECT_NEAR(replaces[4]["t"].num(), top + 7.0, kFrame);
    EXPECT_EQ(replaces[4]["fade"].num(), 1.0);
}

TEST(Play4, PlayAgainMakesAnotherBurgerAndHomeLeavesIt) {
    struct Case {
        Point button;
        const char* leadsTo;
    };
    for (const Case& c : {Case{{438, 285}, "Play4"}, Case{{438, 400}, "Home"}}) {
        Script script;
        const double top = playBurger(script).back();
        script.waitUntil(top + 1.5);
        script.line("tap " + at(kDoneButton));
        script.waitUntil(top + 7.0);
        script.line("tap " + at(c.button));
        script.waitUntil(top + 9.0);
        script.line("dump");
        const GameRun run = runBurger(script);
        const auto replaces = run.all("scene", "op", "replace");
        ASSERT_EQ(replaces.size(), 1u) << c.leadsTo;
        EXPECT_EQ(replaces[0]["class"].str(), c.leadsTo);
        EXPECT_EQ(soundsAndScenes(run, top + 7.0),
                  (std::vector<std::string>{"stop_effects", "sound m_click.mp3",
                                            std::string("scene ") + c.leadsTo}));
        if (std::string(c.leadsTo) == "Play4") {
            EXPECT_EQ(sptest::labelsWithText(run.dump(), "16").size(), 1u)
                << "the new burger counts on";
        }
    }
}

TEST(Play4, TheBackKeyStopsTheLoopsOfPouringAndFrying) {
    struct Case {
        const char* loop;
        std::size_t steps;
        /// After the last step's delivery.
        double backSec;
    };
    const Case cases[] = {{"m_falling.mp3", 1, 2.5},
                          {"m_clock.mp3", 2, 5.0},
                          {"m_ketchup.mp3", 5, 2.5},
                          {"m_ketchup.mp3", 6, 3.0}};
    for (const Case& c : cases) {
        Script script;
        const double back = playBurger(script, c.steps).back() + c.backSec;
        script.waitUntil(back);
        script.line("back");
        script.waitUntil(back + 2.0);
        const GameRun run = runBurger(script);
        const auto loops = run.all("sound", "file", c.loop);
        ASSERT_FALSE(loops.empty()) << c.loop;
        // Still looping when the back key comes; then it stops before the fade home.
        EXPECT_EQ(soundsAndScenes(run, loops.back()["t"].num() + kFrame, back - kFrame),
                  std::vector<std::string>{})
            << c.loop << " after " << c.steps;
        EXPECT_EQ(soundsAndScenes(run, back),
                  (std::vector<std::string>{"sound m_click.mp3", "stop_effects", "scene Home"}))
            << c.loop << " after " << c.steps;
    }
}

TEST(Play4, AnIngredientThatHasNotSlidInCannotBePickedWhereItWillArrive) {
    // Before anything has slid in, when the chicken is ready, and when the fried chicken is:
    // a drag from the arrival point to the plate picks nothing.
    for (std::size_t steps : {std::size_t{0}, std::size_t{1}, std::size_t{3}}) {
        Script script;
        const std::vector<double> d = playBurger(script, steps);
        const double ready = steps ? d.back() + kSteps[steps - 1].readySec + 0.1 : 0.5;
        script.waitUntil(ready);
        script.drag(kArrived, kPlate);
        script.dumpAt(ready + 1.5);
        const GameRun run = runBurger(script);
        EXPECT_EQ(run.soundTimes("m_select.mp3").size(), steps) << "after " << steps;
        EXPECT_EQ(coinWrites(run).size(), steps) << "after " << steps;
        for (const char* image :
             {"p4_mayonese.png", "p4_ketchup.png", "p4_burger_salad.png", "p4_burger_top.png"}) {
            EXPECT_EQ(nodeWithImage(run.dump(), image)["x"].num(), 1448) << image;
        }
    }
}

TEST(Play4, TheChickenCannotBePickedWhileItFriesNorOnceItIsOnTheBurger) {
    struct Case {
        const char* name;
        std::size_t steps;
        double afterSec;
        Point touched;
    };
    const Case cases[] = {
        {"frying, where it lies", 2, 4.0, {543, 385}},
        {"frying, where it was", 2, 4.0, kRawChicken},
        {"on the burger, where it was", 4, 2.1, kFriedChicken},
        {"on the burger, where it is", 4, 2.1, {498, 200}},
    };
    for (const Case& c : cases) {
        Script script;
        const double touched = playBurger(script, c.steps).back() + c.afterSec;
        script.waitUntil(touched);
        script.line("down " + at(c.touched));
        script.line("move " + at(kPan));
        script.line("move " + at(kPlate));
        script.line("up " + at(kPlate));
        script.waitUntil(touched + 1.5);
        const GameRun run = runBurger(script);
        EXPECT_EQ(run.soundTimes("m_select.mp3").size(), c.steps) << c.name;
        EXPECT_EQ(coinWrites(run).size(), c.steps) << c.name;
    }
}

TEST(Play4, ReleasedBeforeItsTargetAnIngredientGoesBackToItsOwnPlace) {
    // The chicken goes raw only to the pan and fried only to the plate, and back from there
    // to the pan it was fried in; the sliding ingredients back to where they arrived.
    struct Case {
        const char* name;
        /// The steps played before, the last one readying this ingredient.
        std::size_t steps;
        const char* image;
        Point releasedAt, home;
    };
    const Case cases[] = {
        {"oil away from the pan", 0, "p4_oil.png", kPlateOnly, kOil},
        {"raw chicken over the plate", 1, "p4_pan_chicken_1.png", kPlateOnly, kRawChicken},
        {"lettuce away from the plate", 2, "p4_burger_lettuce.png", kPanOnly, kArrived},
        {"fried chicken over the pan", 3, "p4_pan_chicken_2.png", kPanOnly, kFriedChicken},
        {"fried chicken away", 3, "p4_pan_chicken_2.png", {700, 420}, kFriedChicken},
        {"top bun away", 7, "p4_burger_top.png", {300, 450}, kArrived},
    };
    for (const Case& c : cases) {
        Script script;
        const std::vector<double> d = playBurger(script, c.steps);
        const double picked = c.steps ? d.back() + kSteps[c.steps - 1].readySec + 0.1 : 0.5;
        const Step& step = kSteps[c.steps];
        script.waitUntil(picked);
        script.line("down " + at(step.from));
        script.line("move " + at(c.releasedAt));
        script.dumpAt(picked + kFrame);
        script.line("up " + at(c.releasedAt));
        script.dumpAt(picked + 1.0 + 2 * kFrame);
        // Back in its place it may be picked again and delivered.
        const double again = step.toPan ? script.dragInto(step.from, kPan, inPan)
                                        : script.dragInto(step.from, kPlate, onPlate);
        script.waitUntil(again + step.coinSec + 0.1);
        const GameRun run = runBurger(script);

        const Json& held = nodeWithImage(run.dump(0), c.image);
        EXPECT_EQ(held["x"].num(), c.releasedAt.x) << c.name << ": it follows the finger";
        EXPECT_EQ(held["y"].num(), c.releasedAt.y) << c.name;
        const Json& home = nodeWithImage(run.dump(1), c.image);
        EXPECT_EQ(home["x"].num(), c.home.x) << c.name;
        EXPECT_EQ(home["y"].num(), c.home.y) << c.name;
        EXPECT_EQ(home["actions"].num(), 1) << c.name << ": it pulses";
        EXPECT_EQ(run.soundTimes("m_select.mp3").size(), c.steps + 2) << c.name;
        const std::vector<double> coins = coinWrites(run);
        ASSERT_EQ(coins.size(), c.steps + 1) << c.name << ": only the second try delivers";
        EXPECT_NEAR(coins.back(), again + step.coinSec, kFrame) << c.name;
    }
}
