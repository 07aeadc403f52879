// The game in a real window session (SDL's dummy video driver): what the platform adds around
// it, and that a recorded session replays headless.
#include "game/support/GameRun.h"
#include "game/support/WindowDriver.h"

#include "runtime/Engine.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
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

struct QuietLog final : sp::Logger {
    void log(sp::LogPriority, std::string_view, std::string_view) override {}
};

/// A directory of its own for one test, removed afterwards.
class ScratchDir {
public:
    ScratchDir() {
        m_path = fs::path(testing::TempDir()) /
                 ("window_" + std::to_string(getpid()) + "_" +
                  testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_path);
        fs::create_directories(m_path);
    }
    ~ScratchDir() { fs::remove_all(m_path); }
    fs::path operator/(const std::string& name) const { return m_path / name; }

private:
    fs::path m_path;
};

std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

/// The event lines of what the game showed, played and stored, in order.
std::vector<std::string> gameEvents(const std::vector<std::string>& lines) {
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
    std::vector<sp::Node*> nodes;
    engine.director().runningScene()->collectTree(nodes);
    std::vector<sp::Sprite*> up;
    for (sp::Node* n : nodes) {
        auto* sprite = dynamic_cast<sp::Sprite*>(n);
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
        sp::SqliteSettingsStore filled(store, log);
        filled.setInt("coin", 40);
        filled.setInt("score", 12);
        filled.setFloat("f", 0.1f);
    }
    std::vector<std::string> live;
    {
        sp::sdl::WindowOptions options;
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
        for (int frame = 0; frame < 20 * 60; ++frame) {
            const std::uint64_t now = window.engine().director().frame();
            for (sp::Sprite* mouse : miceUp(window.engine())) {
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
        live = gameEvents(splitLines(window.events()));
    }
    const std::string recorded = readFile(script);
    const auto lines = splitLines(recorded);
    ASSERT_GE(lines.size(), 5u);
    EXPECT_TRUE(lines[1].starts_with("seed ")) << recorded;
    EXPECT_EQ(lines[2], "set coin int 40");
    EXPECT_EQ(lines[3], "set f float 0.100000001");
    EXPECT_EQ(lines[4], "set score int 12");

    const sptest::GameRun replay = sptest::runGame(recorded);
    ASSERT_EQ(replay.status, 0) << replay.errors;
    EXPECT_EQ(gameEvents(replay.lines), live);
    // Mice were caught: coins were earned on top of the stored ones.
    EXPECT_GT(replay.lastStored("coin").num(), 40);
}

} // namespace
