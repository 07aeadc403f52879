// Every activity played without a finger: by the keyboard (Tab once, then Space) and by one
// switch (the highlight scanning by itself, Space as the switch).

#include "activities/burger/Play4.h"
#include "activities/cake/Play5.h"
#include "activities/candle/Play8.h"
#include "activities/dressup/Play6.h"
#include "activities/mice/Play1.h"
#include "activities/soup/Play3.h"
#include "activities/table/Play7.h"
#include "corner/Corner.h"
#include "game/support/GameRun.h"
#include "game/support/Script.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using sptest::GameRun;
using sptest::GameRunOptions;
using sptest::Json;
using sptest::Script;

namespace {

struct Activity {
    const char* name;
    std::unique_ptr<sp::Scene> (*factory)(sp::Engine&);
    double playSec;
    /// Whether the run finished the activity (its done button, or the next scene).
    bool (*finished)(const GameRun&);
};

/// The completion panel's fanfare: the done button was pressed.
bool completed(const GameRun& run) {
    return !run.soundTimes("m_scene_done.mp3").empty();
}

bool nextSceneBuilt(const GameRun& run) {
    return !run.all("scene", "op", "replace").empty();
}

bool miceCaught(const GameRun& run) {
    return run.soundTimes("m_catch.mp3").size() >= 3;
}

const Activity kActivities[] = {
    {"Mice", &sugarplum::Play1::createScene, 40, &miceCaught},
    {"Soup", &sugarplum::Play3::createScene, 75, &completed},
    {"Burger", &sugarplum::Play4::createScene, 75, &completed},
    {"CakeMixing", &sugarplum::Play5::createScene, 60, &nextSceneBuilt},
    {"DressUp", &sugarplum::Play6::createScene, 40, &completed},
    {"Table", &sugarplum::Play7::createScene, 10, &nextSceneBuilt},
    {"Candle", &sugarplum::Play8::createScene, 20, &completed},
};

/// Presses Space every 0.4 s for `seconds`, after `first`: more often than the switch's scan
/// steps, so each spot it rests on is pressed.
std::string pressing(const std::string& first, double seconds) {
    Script script;
    script.waitUntil(1.0);
    script.line(first);
    for (double t = 1.1; t < seconds; t += 0.4) {
        script.waitUntil(t);
        script.line("dump");
        script.line("key space");
        script.line("dump");
    }
    script.line("dump");
    return script.text();
}

void PrintTo(const Activity& a, std::ostream* os) {
    *os << a.name;
}

struct Played : ::testing::TestWithParam<Activity> {};

} // namespace

TEST_P(Played, ByTheKeyboardAlone) {
    const Activity& a = GetParam();
    const GameRun run = sptest::runScene(a.factory, pressing("key tab", a.playSec));
    EXPECT_TRUE(a.finished(run)) << a.name;
    EXPECT_TRUE(run.all("scene", "class", "Home").empty()) << a.name << ": never went home";
}

TEST_P(Played, ByOneSwitchAlone) {
    const Activity& a = GetParam();
    GameRunOptions options;
    options.storedBools = {{"corner_switch_play", true}};
    const GameRun run = sptest::runScene(a.factory, pressing("frames 1", a.playSec), options);
    EXPECT_TRUE(a.finished(run)) << a.name;
    EXPECT_TRUE(run.all("scene", "class", "Home").empty()) << a.name << ": never went home";
}

INSTANTIATE_TEST_SUITE_P(EveryActivity, Played, ::testing::ValuesIn(kActivities),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SwitchPlay, IsTurnedOnInTheGrownUpsCornerAndKept) {
    const sp::Vec2 at = sugarplum::Corner::kSwitchPoint;
    const GameRun run =
        sptest::runScene(&sugarplum::Corner::createScene,
                         "tap " + std::to_string(at.x) + " " + std::to_string(at.y) + "\n");
    EXPECT_TRUE(run.lastStored("corner_switch_play").boolean());
}
