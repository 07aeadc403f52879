// The game in a real window session (SDL's dummy video driver): what the platform adds around
// it, and that a recorded session replays headless.
#include "game/support/GameRun.h"
#include "game/support/WindowDriver.h"

#include "gate/ParentGate.h"
#include "runtime/Engine.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "sdl/WindowPlatform.h"
#include "services/SqliteSettingsStore.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace fs = std::filesystem;
using sptest::WindowDriver;

namespace {

// Drops every message. It is there because SqliteSettingsStore takes a logger by reference, so it
// must outlive the store built with it.
struct QuietLog final : sp::Logger {
    void log(sp::LogPriority, std::string_view, std::string_view) override {}
};

/// A directory of its own for one test, removed afterwards.
class ScratchDir {
public:
    ScratchDir() {
        // The process id and the test's name together keep test processes that run side by side
        // out of each other's files.
        m_path = fs::path(testing::TempDir()) /
                 ("window_" + std::to_string(getpid()) + "_" +
                  testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was killed leaves its directory behind, and process ids come round again.
        // Clearing first means a test starts with no stored settings; remove_all on a missing path
        // does nothing.
        fs::remove_all(m_path);
        fs::create_directories(m_path);
    }
    // Tests declare the directory before the window, so the window is destroyed first and its
    // files are closed by the time they are removed.
    ~ScratchDir() { fs::remove_all(m_path); }
    fs::path operator/(const std::string& name) const { return m_path / name; }

private:
    fs::path m_path;
};

// A file that cannot be opened gives an empty string rather than an error, so callers check what
// they got.
std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

/// The event lines of what the game showed, played and stored, in order.
std::vector<std::string> gameEvents(const std::vector<std::string>& lines) {
    // Other kinds in the log, such as "log" or "volume", are left out of the comparison. The kept
    // lines stay whole, so two runs match only if every field of them agrees, not just their
    // order.
    static const std::set<std::string> kinds{"scene",  "transition_end", "sound", "stop_effects",
                                             "music",  "music_stop",     "store", "url",
                                             "message"};
    std::vector<std::string> kept;
    for (const std::string& line : lines) {
        if (kinds.count(sptest::Json::parse(line)["ev"].str())) {
            kept.push_back(line);
        }
    }
    return kept;
}

// A newline at the end adds no empty last line, and an empty text gives no lines at all.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

/// The mice of the mice catch that are fully up now.
std::vector<sp::Sprite*> miceUp(sp::Engine& engine) {
    // The sprites belong to the running scene; the pointers are good only while it keeps them.
    std::vector<sp::Node*> nodes;
    engine.director().runningScene()->collectTree(nodes);
    std::vector<sp::Sprite*> up;
    for (sp::Node* n : nodes) {
        auto* sprite = dynamic_cast<sp::Sprite*>(n);
        // A mouse on its way up or down still has an action running, so having none means it has
        // come to rest. The opacity test drops those that are faded out.
        if (sprite && sprite->imageName() == "p1_mice.png" && sprite->isShown() &&
            sprite->numberOfRunningActions() == 0 && sprite->opacity() > 0) {
            up.push_back(sprite);
        }
    }
    return up;
}

TEST(WindowReplay, RecordedMiceSessionReplaysHeadlessToTheSameEvents) {
    ScratchDir dir;
    const fs::path store = dir / "settings.sqlite";
    const fs::path script = dir / "session.txt";
    {
        QuietLog log;
        // The inner scope closes this store before the window opens the same file.
        sp::SqliteSettingsStore filled(store, log);
        filled.setInt("coin", 40);
        filled.setInt("score", 12);
        filled.setFloat("f", 0.1f);
    }
    std::vector<std::string> live;
    {
        sp::sdl::WindowOptions options;
        // The session starts from the values just stored, and the recording has to carry them, as
        // the replay is given no store of its own.
        options.storePath = store.string();
        options.recordPath = script.string();
        WindowDriver window(options); // seeded from the clock
        window.wait(2.5);
        ASSERT_EQ(window.runningClass(), "Home");
        window.click(608, 320);
        window.wait(1.2);
        ASSERT_EQ(window.runningClass(), "Selection1");
        window.click(638, 480);
        window.wait(3);
        ASSERT_EQ(window.runningClass(), "Play1");
        // Catch what comes up for a while, a tap on each mouse that has risen.
        std::map<sp::Sprite*, std::uint64_t> tapped;
        // 1200 frames, 20 seconds of play at 60 frames a second.
        for (int frame = 0; frame < 20 * 60; ++frame) {
            const std::uint64_t now = window.engine().director().frame();
            for (sp::Sprite* mouse : miceUp(window.engine())) {
                // A mouse not seen before gets 0 from the map, and by now far more than 30 frames
                // have run, so it is tapped at once. After a tap at frame 500 the same sprite is
                // next tapped at 531 at the earliest, not on each frame it stays up.
                if (now - tapped[mouse] > 30) {
                    tapped[mouse] = now;
                    const sp::Vec2 p = mouse->position();
                    window.click(p.x, p.y + 100);
                }
            }
            window.frames(1);
        }
        window.key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
        window.wait(1.5);
        EXPECT_EQ(window.runningClass(), "Home");
        // Taken inside the scope because the log is read through the window. The script file is
        // read after it, when the session has closed.
        live = gameEvents(splitLines(window.events()));
    }
    const std::string recorded = readFile(script);
    const auto lines = splitLines(recorded);
    // Guards the indexed lines below. The stored values are expected sorted by key, not in the
    // order they were set, and the float with nine significant digits, enough to read back the
    // same 0.1f.
    ASSERT_GE(lines.size(), 5u);
    EXPECT_TRUE(lines[1].starts_with("seed ")) << recorded;
    EXPECT_EQ(lines[2], "set coin int 40");
    EXPECT_EQ(lines[3], "set f float 0.100000001");
    EXPECT_EQ(lines[4], "set score int 12");

    // The script alone carries the seed, the stored values and the input, which is all the replay
    // gets.
    const sptest::GameRun replay = sptest::runGame(recorded);
    ASSERT_EQ(replay.status, 0) << replay.errors;
    EXPECT_EQ(gameEvents(replay.lines), live);
    // Mice were caught: coins were earned on top of the stored ones.
    EXPECT_GT(replay.lastStored("coin").num(), 40);
}

constexpr sp::Vec2 kRateUs{978, 90};
const std::string kRateUsLink =
    "https://play.google.com/store/apps/details?id=com.tovimo.sugarplumcook";

/// The home menu of a new window session, its rate-us button just tapped.
void openGateFromHome(WindowDriver& window) {
    // A failed ASSERT_EQ returns from this helper alone; the calling test runs on. With the gate
    // switched off the same tap opens the link directly.
    window.wait(2.5);
    ASSERT_EQ(window.runningClass(), "Home");
    window.click(kRateUs.x, kRateUs.y);
    window.frames(1);
}

/// Types `number` on the gate's pad with the mouse, three digits.
void typeOnGate(WindowDriver& window, const sp::ParentGate& gate, int number) {
    // Adding 1000 keeps the leading zeros: 7 becomes "1007", then "007". The number must be within
    // 0 to 999, which is why callers wrap theirs with % 1000.
    const std::string digits = std::to_string(1000 + number).substr(1);
    for (char digit : digits) {
        const sp::Vec2 key = gate.keyPoint(digit - '0');
        window.click(key.x, key.y);
    }
    window.frames(1);
}

TEST(WindowGate, ALinkOpensOnlyAfterTheAnswerAndTheGameHoldsStillMeanwhile) {
    ScratchDir dir;
    sp::sdl::WindowOptions options;
    options.storePath = (dir / "settings.sqlite").string();
    options.recordPath = (dir / "session.txt").string();
    std::vector<std::string> live;
    {
        WindowDriver window(options);
        openGateFromHome(window);
        sp::ParentGate& gate = *window.session().gate();
        ASSERT_TRUE(gate.isOpen());
        EXPECT_TRUE(gate.question().starts_with("What is ")) << gate.question();
        EXPECT_TRUE(window.opened().empty());

        // Paused: no frame runs, so nothing in the scene moves, for as long as it is open.
        sp::Director& director = window.engine().director();
        // Every later check against this value shows that the frames asked of the window while the
        // gate was open did not advance the game.
        const std::uint64_t frame = director.frame();
        window.wait(2);
        EXPECT_EQ(director.frame(), frame);

        // Not passing: a tap beside the keys, a press that slides off its key, a wrong answer
        // (which asks another question).
        window.click(548, 600);
        // The hundreds digit of the right answer, 3 for 347, so the press is on a key that would
        // count if it were let go there.
        const sp::Vec2 first = gate.keyPoint(gate.answer() / 100);
        window.mouse(SDL_MOUSEBUTTONDOWN, first.x, first.y);
        window.mouse(SDL_MOUSEMOTION, first.x, first.y + 300);
        window.mouse(SDL_MOUSEBUTTONUP, first.x, first.y + 300);
        window.frames(1);
        EXPECT_TRUE(gate.typed().empty());
        const std::string asked = gate.question();
        // One more than the answer is wrong for every question, and the wrap keeps it to three
        // digits: 999 becomes 000.
        typeOnGate(window, gate, (gate.answer() + 1) % 1000);
        EXPECT_TRUE(gate.isOpen());
        EXPECT_NE(gate.question(), asked);
        EXPECT_TRUE(window.opened().empty());
        EXPECT_EQ(director.frame(), frame);
        window.key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
        window.frames(1);
        EXPECT_FALSE(gate.isOpen());
        // The key closes the gate before the frame is run, so that same frame already counts.
        EXPECT_EQ(director.frame(), frame + 1) << "the game goes on once the gate is closed";

        // The cancel button (by mouse or by finger) and the back key close it too; the game
        // stays where it was.
        for (int way = 0; way < 3; ++way) {
            window.click(kRateUs.x, kRateUs.y);
            window.frames(1);
            ASSERT_TRUE(gate.isOpen());
            const sp::Vec2 cancel = gate.keyPoint(sp::ParentGate::kCancel);
            if (way == 0) {
                window.click(cancel.x, cancel.y);
            } else if (way == 1) {
                window.finger(SDL_FINGERDOWN, cancel.x, cancel.y);
                window.finger(SDL_FINGERUP, cancel.x, cancel.y);
            } else {
                window.key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
            }
            window.frames(1);
            EXPECT_FALSE(gate.isOpen());
            EXPECT_EQ(window.runningClass(), "Home") << "the back key went to the gate alone";
        }
        EXPECT_TRUE(window.opened().empty());

        // The answer opens the link, as the desktop opens a store link.
        window.click(kRateUs.x, kRateUs.y);
        window.frames(1);
        // The answer is read afresh here, since the wrong one above changed the question.
        typeOnGate(window, gate, gate.answer());
        // Comparing the whole list also proves that none of the earlier, cancelled taps opened
        // anything.
        EXPECT_EQ(window.opened(), std::vector<std::string>{kRateUsLink});
        EXPECT_FALSE(gate.isOpen());
        window.wait(1);
        live = gameEvents(splitLines(window.events()));
    }
    // The runner does not gate: the same recording replays to the same events, a url event
    // for each tap on the button, with none of the gate's time in between.
    const sptest::GameRun replay = sptest::runGame(readFile(dir / "session.txt"));
    ASSERT_EQ(replay.status, 0) << replay.errors;
    EXPECT_EQ(gameEvents(replay.lines), live);
    // One tap in openGateFromHome, three in the loop and the last one that was answered. The event
    // is logged for the tap, whether or not the gate was passed.
    EXPECT_EQ(replay.all("url").size(), 5u);
}

TEST(WindowGate, EveryLinkOutAndTheCornerWaitBehindTheGate) {
    ScratchDir dir;
    sp::sdl::WindowOptions options;
    options.storePath = (dir / "settings.sqlite").string();
    WindowDriver window(options);
    window.wait(2.5);
    ASSERT_EQ(window.runningClass(), "Home");
    sp::ParentGate& gate = *window.session().gate();
    // `opens` is a part of the expected link, or null where the tap leads to a scene instead.
    // `exitDialog` marks buttons that appear after the back key.
    struct Way {
        const char* name;
        bool exitDialog;
        sp::Vec2 tap;
        const char* opens;
    };
    // The corner has to stay last: it leaves the home menu, where each way begins.
    const Way ways[] = {
        {"more games", false, {118, 90}, "https://play.google.com/store/apps/dev?id=tovistudio"},
        {"promotion 1", true, {360, 360}, "id=com.tovimoplay.roomsparkle"},
        {"promotion 2", true, {660, 360}, "id=com.tovimo.sugarplumcook"},
        {"promotion 3", true, {360, 200}, "id=com.tovimoplay.bubblewheels"},
        {"promotion 4", true, {660, 200}, "id=com.tovimo.heelcrafter"},
        {"the corner", false, {1056, 600}, nullptr},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        if (way.exitDialog) {
            window.key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
            window.wait(1.1);
        }
        // The list grows over the whole loop, so each way is measured against its length before
        // the tap.
        const std::size_t opened = window.opened().size();
        window.click(way.tap.x, way.tap.y);
        window.frames(1);
        ASSERT_TRUE(gate.isOpen());
        // Random taps of a child do not pass.
        typeOnGate(window, gate, (gate.answer() + 7) % 1000);
        EXPECT_EQ(window.opened().size(), opened);
        EXPECT_EQ(window.runningClass(), "Home");
        // Must be asked for after the wrong try, which brings a new question with another answer.
        typeOnGate(window, gate, gate.answer());
        EXPECT_FALSE(gate.isOpen());
        if (way.opens) {
            // Stops the test here if nothing opened, as back() on an empty list is undefined.
            ASSERT_EQ(window.opened().size(), opened + 1);
            EXPECT_NE(window.opened().back().find(way.opens), std::string::npos)
                << window.opened().back();
        } else {
            window.wait(0.6);
            EXPECT_EQ(window.runningClass(), "Corner");
        }
    }
}

TEST(WindowGate, WithoutTheGateALinkOpensAtOnce) {
    ScratchDir dir;
    sp::sdl::WindowOptions options;
    options.storePath = (dir / "settings.sqlite").string();
    // The session then has no gate object at all, so gate() is null and must not be dereferenced.
    options.gate = false;
    WindowDriver window(options);
    openGateFromHome(window);
    EXPECT_EQ(window.session().gate(), nullptr);
    EXPECT_EQ(window.opened(), std::vector<std::string>{kRateUsLink});
}

TEST(WindowInput, ASwipeInFromTheEdgeIsTheBackKeyAndADragFromTheMiddleIsNot) {
    ScratchDir dir;
    sp::sdl::WindowOptions options;
    options.storePath = (dir / "settings.sqlite").string();
    WindowDriver window(options);
    window.wait(2.5);
    window.click(608, 320);
    window.wait(1.5);
    ASSERT_EQ(window.runningClass(), "Selection1");
    // Presses at `from`, moves in six equal steps with a frame after each, then releases at `to`.
    // From x 60 to 360 that is 50 a step, so the game sees a gradual drag, not a jump.
    auto drag = [&](sp::Vec2 from, sp::Vec2 to, bool finger) {
        for (int step = 0; step <= 6; ++step) {
            const sp::Vec2 at = from + (to - from) * (static_cast<float>(step) / 6.0f);
            const Uint32 type = step == 0 ? (finger ? SDL_FINGERDOWN : SDL_MOUSEBUTTONDOWN)
                                          : (finger ? SDL_FINGERMOTION : SDL_MOUSEMOTION);
            finger ? window.finger(type, at.x, at.y) : window.mouse(type, at.x, at.y);
            window.frames(1);
        }
        finger ? window.finger(SDL_FINGERUP, to.x, to.y)
               : window.mouse(SDL_MOUSEBUTTONUP, to.x, to.y);
        window.frames(1);
    };
    drag({60, 620}, {360, 620}, false);
    drag({60, 100}, {60, 500}, true);
    // Leaves time for a change of scene to finish, so that one wrongly started would show in the
    // checks.
    window.wait(1.2);
    EXPECT_EQ(window.runningClass(), "Selection1");
    // The first and the last match are at the same place when the text occurs once; a second fade
    // to the home menu would move the last one further on.
    EXPECT_EQ(window.events().find("\"ev\":\"scene\",\"op\":\"replace\",\"class\":\"Home\""),
              window.events().rfind("\"ev\":\"scene\",\"op\":\"replace\",\"class\":\"Home\""))
        << "only the launch's fade to the home menu";
    // Starts near the right edge and runs inwards, drifting 10 upwards over 194 across, so the
    // swipe need not be perfectly level.
    drag({1094, 300}, {900, 310}, true);
    window.wait(1.2);
    EXPECT_EQ(window.runningClass(), "Home");
}

} // namespace
