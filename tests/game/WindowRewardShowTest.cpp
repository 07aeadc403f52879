// The coin store's video button in a real window session: the platform's reward show over the
// held game, what watching it to its end pays, what closing it early does not.
#include "game/support/GameRun.h"
#include "game/support/WindowDriver.h"

#include "reward/RewardShowHost.h"
#include "runtime/Engine.h"
#include "scene/Label.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "sdl/MixerAudio.h"
#include "services/SettingsStore.h"
#include "support/Json.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using sptest::WindowDriver;

namespace {

constexpr double kFrame = 1.0 / 60.0;
/// The sticker shop's first sticker, the purchase dialog's buy button, the store's video button.
constexpr sp::Vec2 kSticker{208, 300};
constexpr sp::Vec2 kBuy{476, 240};
constexpr sp::Vec2 kVideo{548, 470};

/// The backdrop of each show, in the order they take turns.
const char* const kBackdrops[] = {"h_bg.jpg", "p1_bg.jpg", "p6_bg.jpg"};

class RewardWindow {
public:
    explicit RewardWindow(const fs::path& store, const fs::path& recording = {}) {
        sp::sdl::WindowOptions options;
        options.storePath = store.string();
        options.recordPath = recording.string();
        m_window = std::make_unique<WindowDriver>(options);
        m_window->wait(2.5);
    }

    WindowDriver& window() { return *m_window; }
    sp::RewardShowHost& shows() { return *m_window->session().rewardShows(); }
    sp::Director& director() { return m_window->engine().director(); }

    /// The sticker shop, its store panel open (too few coins for the first sticker).
    void openStore() {
        if (m_window->runningClass() != "Play9") {
            // Home's play button, then the chooser's stickers.
            m_window->click(608, 320);
            m_window->wait(2.2);
            m_window->click(1008, 80);
            m_window->wait(2.5);
        }
        m_window->click(kSticker.x, kSticker.y);
        m_window->wait(1.3);
        m_window->click(kBuy.x, kBuy.y);
        m_window->wait(1.3);
    }

    /// Taps the video button; returns the backdrop of the show it brings.
    std::string pressVideo() {
        m_window->click(kVideo.x, kVideo.y);
        m_window->frames(1);
        if (!shows().isShown()) {
            return {};
        }
        auto* backdrop =
            dynamic_cast<sp::Sprite*>(shows().root()->children()[0]->children()[0].get());
        return backdrop ? backdrop->imageName() : std::string();
    }

    /// The coin counter's text.
    std::string counter() {
        std::vector<sp::Node*> nodes;
        director().runningScene()->collectTree(nodes);
        for (sp::Node* n : nodes) {
            auto* label = dynamic_cast<sp::Label*>(n);
            if (label && label->font() == "f_DalelandsUncialCondensed.otf") {
                return label->text();
            }
        }
        return {};
    }

    /// The runner's events of kind `ev` so far.
    std::vector<sptest::Json> events(const std::string& ev, const std::string& op = {}) {
        std::vector<sptest::Json> found;
        std::istringstream lines(m_window->events());
        for (std::string line; std::getline(lines, line);) {
            sptest::Json event = sptest::Json::parse(line);
            if (event["ev"].str() == ev && (op.empty() || event["op"].str() == op)) {
                found.push_back(event);
            }
        }
        return found;
    }

    /// Frames until the show is over, a screenshot at each of `shotsAt` (seconds into it) when
    /// SUGARPLUM_REWARD_SHOTS names a directory.
    void watchToTheEnd(const std::string& name, const std::vector<double>& shotsAt = {}) {
        const char* dir = std::getenv("SUGARPLUM_REWARD_SHOTS");
        std::size_t next = 0;
        while (shows().isShown()) {
            if (dir && next < shotsAt.size() && shows().elapsed() + kFrame / 2 >= shotsAt[next]) {
                m_window->screenshot(std::string(dir) + "/" + name + "_" +
                                     std::to_string(static_cast<int>(shotsAt[next] * 10)) + ".png");
                ++next;
            }
            m_window->frames(1);
        }
    }

private:
    std::unique_ptr<WindowDriver> m_window;
};

/// What the game showed, played and stored, in order; the show's turn is the platform's, which
/// the runner does not keep.
std::vector<std::string> gameEvents(const std::string& text) {
    static const std::set<std::string> kinds{"scene", "transition_end", "sound", "stop_effects",
                                             "music", "music_stop",     "store", "message"};
    std::vector<std::string> kept;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const sptest::Json event = sptest::Json::parse(line);
        const std::string& ev = event["ev"].str();
        const bool turn = ev == "store" && event["key"].str() == "Reward_Show";
        if (kinds.count(ev) && !turn) {
            kept.push_back(line);
        }
    }
    return kept;
}

class WindowReward : public testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::path(testing::TempDir()) /
                ("reward_" + std::to_string(getpid()) + "_" +
                 testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    fs::path store() const { return m_dir / "settings.sqlite"; }

private:
    fs::path m_dir;
};

} // namespace

TEST_F(WindowReward, AWatchedShowPaysAHundredCoinsAndAClosedOneNothingTakingTurnsAcrossARestart) {
    std::vector<std::string> shown;
    {
        RewardWindow game(store());
        sp::SettingsStore& settings = game.window().engine().store();
        game.openStore();
        const std::uint64_t asked = game.director().frame();
        shown.push_back(game.pressVideo());
        ASSERT_TRUE(game.shows().isShown());
        EXPECT_EQ(game.window().runningClass(), "Reward_Video");
        EXPECT_EQ(game.events("rewarded_video").size(), 1u);
        EXPECT_GE(game.shows().duration(), 15.0);
        EXPECT_LE(game.shows().duration(), 20.0);
        sp::sdl::MixerAudio& audio = game.window().session().audio();
        if (audio.hasDevice()) {
            EXPECT_TRUE(audio.musicPaused()) << "the show's tune plays in the music's place";
        }

        // The game holds still beneath the show: no frame of it runs, for as long as it lasts.
        const std::uint64_t held = game.director().frame();
        EXPECT_LE(held, asked + 1);
        game.window().wait(2);
        EXPECT_EQ(game.director().frame(), held);
        game.window().click(kVideo.x, kVideo.y);
        game.window().key(SDL_SCANCODE_SPACE, SDLK_SPACE);
        game.window().frames(1);
        EXPECT_TRUE(game.shows().isShown()) << "a tap off the close button leaves the show on";

        game.watchToTheEnd("show1", {1.0, 4.0, 8.0, 11.0, 14.5, 16.0, 17.5});
        const double endedAt = game.director().time();
        EXPECT_FALSE(audio.musicPaused());
        EXPECT_EQ(game.events("scene", "pop").size(), 1u);
        EXPECT_EQ(game.window().runningClass(), "Play9");
        while (game.counter() != "100" && game.director().time() < endedAt + 1) {
            game.window().frames(1);
        }
        EXPECT_EQ(game.counter(), "100");
        EXPECT_LE(game.director().time() - endedAt, 0.2 + kFrame / 2);
        EXPECT_EQ(settings.getInt("coin"), 100);
        EXPECT_TRUE(settings.getBool("Video_Watched"));

        // Closed early with its close button: nothing more, and the scene is left once.
        game.window().wait(0.5);
        game.openStore();
        shown.push_back(game.pressVideo());
        game.window().wait(3);
        const sp::Vec2 close = game.shows().closePoint();
        game.window().click(close.x, close.y);
        game.window().frames(1);
        EXPECT_FALSE(game.shows().isShown());
        EXPECT_EQ(game.window().runningClass(), "Play9");
        game.window().wait(1);
        EXPECT_EQ(game.events("scene", "pop").size(), 2u);
        EXPECT_EQ(game.counter(), "100");
        EXPECT_EQ(settings.getInt("coin"), 100);
        EXPECT_FALSE(settings.getBool("Video_Watched"));
    }
    {
        // The next show after a restart is the third; then the first again. The back key closes
        // a show as its close button does.
        RewardWindow game(store());
        game.openStore();
        shown.push_back(game.pressVideo());
        game.watchToTheEnd("show3", {1.0, 4.0, 8.0, 11.0, 14.5, 16.0, 17.5});
        game.window().wait(0.5);
        EXPECT_EQ(game.counter(), "200");
        game.openStore();
        shown.push_back(game.pressVideo());
        game.window().key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
        game.window().frames(1);
        EXPECT_FALSE(game.shows().isShown());
        EXPECT_EQ(game.window().runningClass(), "Play9");
        EXPECT_EQ(game.events("scene", "pop").size(), 2u);
        EXPECT_EQ(game.window().engine().store().getInt("coin"), 200);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{kBackdrops[0], kBackdrops[1], kBackdrops[2],
                                               kBackdrops[0]}));
}

TEST_F(WindowReward, ARecordedSessionWithAShowReplaysHeadlessToTheSameEvents) {
    const fs::path recording = store().parent_path() / "session.txt";
    std::vector<std::string> live;
    {
        RewardWindow game(store(), recording);
        game.openStore();
        game.pressVideo();
        game.watchToTheEnd("replayed");
        game.window().wait(1);
        live = gameEvents(game.window().events());
    }
    std::ifstream in(recording);
    std::stringstream script;
    script << in.rdbuf();
    EXPECT_NE(script.str().find("\nreward video_watched\n"), std::string::npos);
    const sptest::GameRun replay = sptest::runGame(script.str());
    ASSERT_EQ(replay.status, 0) << replay.errors;
    std::string lines;
    for (const std::string& line : replay.lines) {
        lines += line + "\n";
    }
    EXPECT_EQ(gameEvents(lines), live);
}

TEST_F(WindowReward, TheShowsTuneIsHeardAtTheMusicsGainAsTheCornerSetsIt) {
    RewardWindow game(store());
    sp::sdl::MixerAudio& audio = game.window().session().audio();
    if (!audio.hasDevice()) {
        GTEST_SKIP() << "no audio device";
    }
    sp::AudioEngine& gameAudio = game.window().engine().audio();
    gameAudio.setClassGain(sp::SoundClass::Music, 0.5f);
    game.openStore();
    ASSERT_FALSE(game.pressVideo().empty());
    ASSERT_TRUE(audio.musicPaused());
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
    gameAudio.setClassGain(sp::SoundClass::Music, 0.25f);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 4) << "the slider reaches the tune at once";
    game.watchToTheEnd("gain");
    EXPECT_FALSE(audio.musicPaused());
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 4) << "the music goes on at the same gain";
}

TEST_F(WindowReward, TheSecondShowLooksAsItShould) {
    // The second show's pictures for a person to look at; the store makes it the next one.
    if (!std::getenv("SUGARPLUM_REWARD_SHOTS")) {
        GTEST_SKIP() << "SUGARPLUM_REWARD_SHOTS names where the screenshots go";
    }
    RewardWindow game(store());
    game.window().engine().store().setInt("Reward_Show", 1);
    game.openStore();
    ASSERT_EQ(game.pressVideo(), kBackdrops[1]);
    game.watchToTheEnd("show2", {1.0, 4.0, 8.0, 11.0, 14.5, 16.0, 17.5});
}
