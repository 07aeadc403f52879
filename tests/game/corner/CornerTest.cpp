#include "corner/Corner.h"
#include "activities/mice/Play1.h"
#include "activities/soup/Play3.h"
#include "corner/BedTime.h"
#include "corner/ProgressReset.h"
#include "game/support/GameRun.h"
#include "game/support/Harness.h"
#include "game/support/StoredValueRanges.h"
#include "gate/GrownUps.h"
#include "gate/ParentGate.h"
#include "platform/InputEvent.h"
#include "runtime/Engine.h"
#include "services/SqliteSettingsStore.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

using sp::SoundClass;
using sptest::GameRun;
using sptest::GameRunOptions;
using sptest::Json;
using sptest::runGame;
using sugarplum::BedTime;
using sugarplum::Corner;

namespace {

constexpr const char* kToCorner = "wait 2.5\ntap 1056 600\nwait 1\n";
constexpr const char* kGrownUpButton = "tap 1040 56\n";

std::string at(sp::Vec2 p) {
    return std::to_string(p.x) + " " + std::to_string(p.y);
}

/// The gain of the last volume event of `soundClass`; -1 when there was none.
double lastGain(const GameRun& run, const char* soundClass) {
    const auto volumes = run.all("volume", "class", soundClass);
    return volumes.empty() ? -1 : volumes.back()["gain"].num();
}

/// Times the goodnight card came: the frames where the game stopped its sounds for the night.
std::vector<double> cardTimes(const GameRun& run) {
    std::vector<double> times;
    for (const Json& e : run.all("music_stop")) {
        times.push_back(e["t"].num());
    }
    return times;
}

struct ScratchDir {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("sp-corner-" + std::to_string(::getpid()) + "-" +
                                  std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    ScratchDir() { std::filesystem::create_directories(path); }
    ~ScratchDir() { std::filesystem::remove_all(path); }
};

} // namespace

TEST(Corner, TheHomeMenusQuietButtonOpensTheCornerAndTheRunnerDoesNotGate) {
    const GameRun run = runGame(std::string(kToCorner) + "dump\n");
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.all("scene", "class", "Corner").size(), 1u);
    // Nothing to hear for a child's tap on it.
    EXPECT_TRUE(run.soundTimes("m_click.mp3").empty());
    EXPECT_TRUE(run.all("volume").empty()) << "the volumes are as they were";
}

TEST(Corner, EachSliderAndMuteGivesItsClassItsGainAtOnceAndTheNextLaunchKeepsThem) {
    ScratchDir dir;
    GameRunOptions options;
    options.storePath = (dir.path / "settings.sqlite").string();
    std::string script = kToCorner;
    script += "drag " + at(Corner::sliderPoint(SoundClass::Voice, 1.0f)) + " " +
              at(Corner::sliderPoint(SoundClass::Voice, 0.25f)) + "\n";
    script += "drag " + at(Corner::sliderPoint(SoundClass::Music, 1.0f)) + " " +
              at(Corner::sliderPoint(SoundClass::Music, 0.5f)) + "\n";
    script += "tap " + at(Corner::mutePoint(SoundClass::Effect)) + "\n";
    const GameRun run = runGame(script, options);
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_NEAR(lastGain(run, "voice"), 0.25, 1e-3);
    EXPECT_NEAR(lastGain(run, "music"), 0.5, 1e-3);
    EXPECT_EQ(lastGain(run, "effect"), 0);
    // The voice sample is heard at its new volume when the slider is let go.
    EXPECT_EQ(run.soundTimes("m_selection.mp3").size(), 1u);
    EXPECT_NEAR(run.lastStored("corner_voice_volume").num(), 0.25, 1e-3);
    EXPECT_TRUE(run.lastStored("corner_effect_muted").boolean());

    // The home menu's toggle still starts the music after every launch; the corner's volume
    // plays under it.
    const GameRun next = runGame("wait 2.5\n", options);
    EXPECT_NEAR(lastGain(next, "music"), 0.5, 1e-3);
    EXPECT_NEAR(lastGain(next, "voice"), 0.25, 1e-3);
    EXPECT_EQ(lastGain(next, "effect"), 0);
    EXPECT_EQ(next.all("music").size(), 1u);
}

TEST(Corner, AStoredValueOutOfRangeIsReadAsTheDefaultWithAWarning) {
    const GameRun run = runGame("seed 1\n"
                                "set corner_music_volume float 3.5\n"
                                "set corner_play_minutes int 7\n"
                                "set corner_language int 9\n"
                                "wait 500\n");
    ASSERT_EQ(run.status, 0) << run.errors;
    int warnings = 0;
    for (const Json& log : run.all("log")) {
        warnings += log["tag"].str() == "corner" && log["priority"].str() == "warn";
    }
    EXPECT_EQ(warnings, 3);
    EXPECT_TRUE(run.all("volume").empty()) << "the music plays at its default";
    EXPECT_TRUE(cardTimes(run).empty()) << "no limit of 7 minutes";
}

TEST(BedTime, OnAMenuTheCardComesWhenTheTimeIsUpAndStaysUntilAGrownUp) {
    const GameRun run = runGame("seed 1\nset corner_play_minutes int 10\n"
                                "wait 605\ntap 608 320\nback\nwait 30\ndump\n" +
                                std::string(kGrownUpButton) + "wait 2.5\ndump\n");
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_EQ(cardTimes(run).size(), 1u);
    // The frame the tenth minute ends in (the game holds still from then: no frame advances its
    // clock while the card shows).
    EXPECT_NEAR(cardTimes(run)[0], 600 - sptest::kFrameSec, 1e-3);
    EXPECT_EQ(run.all("scene", "class", "Selection1").size(), 0u) << "the play button slept";
    // From the card on, only its goodnight line: nor did the back key reach the game.
    std::vector<std::string> fromTheCard;
    for (const Json& sound : run.all("sound")) {
        if (sound["t"].num() >= cardTimes(run)[0]) {
            fromTheCard.push_back(sound["file"].str());
        }
    }
    EXPECT_EQ(fromTheCard, std::vector<std::string>{"m_goodnight.mp3"});
    EXPECT_EQ(run.all("dump")[0]["class"].str(), "Home");
    // Passed: the game goes on, the music with it, and a new period starts.
    const auto music = run.all("music");
    ASSERT_EQ(music.size(), 2u);
    EXPECT_NEAR(music[1]["t"].num(), 600 - sptest::kFrameSec, 1e-3);
}

TEST(BedTime, InAGameTheCardWaitsForTheNextMenuOrThreeMinutesAtMost) {
    // Into the soup before the time is up; back home after it: the card comes as Home arrives.
    const std::string toSoup = "seed 1\nset corner_play_minutes int 10\n"
                               "wait 2.5\ntap 608 320\nwait 2.2\ntap 468 330\nwait 2.2\n"
                               "tap 198 270\nwait 2.2\n";
    const GameRun back = runGame(toSoup + "wait 620\nback\nwait 3\n");
    ASSERT_EQ(back.status, 0) << back.errors;
    ASSERT_EQ(cardTimes(back).size(), 1u);
    const auto homes = back.all("scene", "class", "Home");
    ASSERT_GE(homes.size(), 2u);
    // A menu showing, once its fade has ended.
    EXPECT_GT(cardTimes(back)[0], homes.back()["t"].num());
    EXPECT_LE(cardTimes(back)[0], homes.back()["t"].num() + 1.0 + 2 * sptest::kFrameSec);

    // Staying in the game: the card comes 3 minutes after the time is up, to the frame.
    const GameRun stay = runGame(toSoup + "wait 800\n");
    ASSERT_EQ(stay.status, 0) << stay.errors;
    ASSERT_EQ(cardTimes(stay).size(), 1u);
    EXPECT_NEAR(cardTimes(stay)[0], 600 + BedTime::kGraceSeconds - sptest::kFrameSec, 1e-3);
}

TEST(GentlePlay, TheMiceStayUpTwiceAsLongAndTheCookingClockIsHidden) {
    // Frames in which the first mice sit fully up.
    auto framesUp = [](bool gentle) {
        std::string script = "seed 3\n";
        script += std::string("set corner_gentle_play bool ") + (gentle ? "true" : "false") + "\n";
        for (int i = 0; i < 240; ++i) {
            script += "frames 1\ndump\n";
        }
        GameRunOptions options;
        options.startScene = &sugarplum::Play1::createScene;
        const GameRun run = runGame(script, options);
        EXPECT_EQ(run.status, 0) << run.errors;
        int up = 0;
        for (std::size_t d = 0; d < 240; ++d) {
            bool anyUp = false;
            for (const Json& mouse : sptest::nodesWithImage(run.dump(d), "p1_mice.png")) {
                for (const sp::Vec2 hole :
                     {sp::Vec2{298, 320}, sp::Vec2{518, 320}, sp::Vec2{738, 300},
                      sp::Vec2{318, 160}, sp::Vec2{538, 145}, sp::Vec2{808, 160}}) {
                    anyUp = anyUp || (std::abs(mouse["x"].num() - hole.x) < 0.5 &&
                                      std::abs(mouse["y"].num() - hole.y) < 0.01);
                }
            }
            if (anyUp) {
                ++up;
            } else if (up > 0) {
                break;
            }
        }
        return up;
    };
    const int normal = framesUp(false);
    const int gentle = framesUp(true);
    ASSERT_GT(normal, 0);
    // Up for 0.6 s less the 0.3 s rise in the normal game, 1.2 s less the rise in gentle play.
    EXPECT_NEAR(normal, 18, 1);
    EXPECT_NEAR(gentle, 54, 1);

    GameRunOptions soup;
    soup.startScene = &sugarplum::Play3::createScene;
    const GameRun run = runGame("seed 1\nset corner_gentle_play bool true\nwait 1\ndump\n", soup);
    ASSERT_EQ(run.status, 0) << run.errors;
    const Json& clock = sptest::firstNode(run.dump(0), "the countdown", [](const Json& n) {
        return n.has("text") && n["text"].str() == "6";
    });
    EXPECT_EQ(clock["opacity"].num(), 0);
}

TEST(ProgressReset, ResetsEveryProgressKeyInOneWriteKeepsACopyAndNotTheCornersSettings) {
    ScratchDir dir;
    const std::string store = (dir.path / "settings.sqlite").string();
    GameRunOptions options;
    options.storePath = store;
    const GameRun played = runGame("seed 1\nset coin int 700\nset sticker1 int 500\n"
                                   "set xp1 float 12.5\nset score int 30\nset part int 2\n"
                                   "set corner_music_volume float 0.5\nwait 1\n",
                                   options);
    ASSERT_EQ(played.status, 0) << played.errors;
    std::string script = kToCorner;
    script += "tap " + at(Corner::kResetPoint) + "\nwait 0.2\n";
    script += "tap " + at(Corner::kKeepPoint) + "\nwait 0.2\n";
    const GameRun kept = runGame(script, options);
    EXPECT_TRUE(kept.lastStored("coin").isNull()) << "keep: nothing written";
    script += "tap " + at(Corner::kResetPoint) + "\nwait 0.2\n";
    script += "tap " + at(Corner::kConfirmResetPoint) + "\nwait 0.2\n";
    const GameRun reset = runGame(script, options);
    ASSERT_EQ(reset.status, 0) << reset.errors;
    const auto writes = reset.all("store");
    // One write: every value of it at the same frame.
    ASSERT_EQ(writes.size(), sugarplum::freshProgress().values().size());
    for (const Json& w : writes) {
        EXPECT_EQ(w["t"].num(), writes[0]["t"].num());
        if (w["type"].str() == "bool") {
            EXPECT_FALSE(w["value"].boolean()) << w["key"].str();
        } else {
            EXPECT_EQ(w["value"].num(), 0) << w["key"].str();
        }
        EXPECT_TRUE(w["key"].str().rfind("corner_", 0) != 0) << w["key"].str();
    }

    struct NullLog final : sp::Logger {
        void log(sp::LogPriority, std::string_view, std::string_view) override {}
    } log;
    {
        sp::SqliteSettingsStore after(store, log);
        EXPECT_EQ(after.getInt("coin", -1), 0);
        EXPECT_EQ(after.getInt("sticker1", -1), 0);
        EXPECT_EQ(after.getFloat("xp1", -1), 0.0f);
        EXPECT_EQ(after.getFloat("corner_music_volume", -1), 0.5f);
    }
    sp::SqliteSettingsStore copy(store + ".before-reset-1", log);
    EXPECT_EQ(copy.getInt("coin", -1), 700);
    EXPECT_EQ(copy.getInt("sticker1", -1), 500);
    EXPECT_EQ(copy.getFloat("xp1", -1), 12.5f);
}

TEST(ProgressReset, EveryKeyTheGameKeepsIsProgressOrACornerSetting) {
    // A key added to the game with its range is reset with the progress unless it is the
    // corner's own; the chooser's notes for the platform side are neither.
    const auto fresh = sugarplum::freshProgress().values();
    auto reset = [&](const std::string& key) {
        for (const auto& v : fresh) {
            if (v.key == key) {
                return true;
            }
        }
        return false;
    };
    for (const std::string key : {"coin", "COINS", "score", "part", "tool", "dress4", "shoe1",
                                  "bag2", "neckles3", "flower4", "sticker8", "xp8", "yp1"}) {
        EXPECT_TRUE(reset(key)) << key;
    }
    for (const auto& v : fresh) {
        EXPECT_TRUE(v.key.rfind("corner_", 0) != 0) << v.key;
        EXPECT_EQ(sptest::checkStoredValue(v.key,
                                           std::holds_alternative<float>(v.value)  ? "float"
                                           : std::holds_alternative<bool>(v.value) ? "bool"
                                                                                   : "int",
                                           0),
                  "")
            << v.key;
    }
}

TEST(BedTime, TheCardsButtonAsksTheGateAndTheCardStaysUntilItIsAnswered) {
    sptest::Harness harness;
    sp::Engine& engine = harness.engine();
    engine.grownUps().installGate({}, 5);
    BedTime bedTime(engine);
    bedTime.setLimit(1);
    sp::Overlays& overlays = engine.overlays();
    // No menu runs: the card comes three minutes after the minute, to the frame.
    const int due = sptest::Harness::frames(60 + BedTime::kGraceSeconds);
    for (int frame = 0; frame < due - 1; ++frame) {
        overlays.advance(sptest::kFrameSec);
    }
    EXPECT_FALSE(bedTime.isShown());
    overlays.advance(sptest::kFrameSec);
    ASSERT_TRUE(bedTime.isShown());
    EXPECT_TRUE(overlays.holdsGame());

    auto tap = [&](sp::Vec2 p) {
        overlays.take({sp::InputEvent::Kind::Down, p, {}});
        overlays.take({sp::InputEvent::Kind::Up, p, {}});
    };
    // The back key and a tap beside the button leave it; the button asks the gate, whose
    // cancel leaves the card up.
    overlays.take({sp::InputEvent::Kind::Back, {}, {}});
    tap({548, 320});
    EXPECT_TRUE(bedTime.isShown());
    sp::ParentGate& gate = *engine.grownUps().gate();
    tap(BedTime::kGrownUpButton);
    ASSERT_TRUE(gate.isOpen());
    EXPECT_EQ(overlays.top(), &gate) << "the gate sits over the card";
    tap(gate.keyPoint(sp::ParentGate::kCancel));
    EXPECT_TRUE(bedTime.isShown());
    tap(BedTime::kGrownUpButton);
    for (char digit : std::to_string(gate.answer())) {
        tap(gate.keyPoint(digit - '0'));
    }
    EXPECT_FALSE(bedTime.isShown());
    EXPECT_FALSE(overlays.holdsGame());
    EXPECT_DOUBLE_EQ(bedTime.played(), 0) << "a new period of play";
}
