/*
 * Checks that a reward show runs over the held game, ends once and tells the game how. OneShow
 * supplies a two-second stage, TuneAudio records the music calls, and ResultLayer, in the running
 * scene, collects the outcomes. ShowFixture wires these to a RewardShowHost, and its frames()
 * plays the part of the main loop. The tests start a show, feed it frames or input, and expect the
 * outcome video_watched or closed.
 */
#include "reward/RewardShowHost.h"

#include "action/Actions.h"
#include "platform/InputEvent.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using sp::InputEvent;
using Kind = sp::InputEvent::Kind;

constexpr double kFrame = 1.0 / 60.0;

/// A layer that notes the platform's results.
class ResultLayer final : public sp::Layer {
public:
    using Layer::Layer;
    void onPlatformResult(const std::map<std::string, std::string>& result) override {
        // at() throws when the result has no test_response, so a result without it cannot go
        // unnoticed.
        outcomes.push_back(result.at("test_response"));
    }
    std::vector<std::string> outcomes;
};

/// Notes what the host asks of the music.
class TuneAudio final : public sp::AudioEngine {
public:
    void pauseMusicFor(const std::string& file) override { calls.push_back("pause " + file); }
    void resumeMusic() override { calls.push_back("resume"); }
    std::vector<std::string> calls;

protected:
    void startEffect(const std::string&, bool, float, float, float, sp::SoundClass) override {}
    void stopEffects() override {}
    void startMusic(const std::string&, bool) override {}
    void stopMusic() override {}
};

/// A two-second show: a dancer that moves 100 points in its first second.
class OneShow final : public sp::RewardShowMaker {
public:
    sp::RewardShow makeNext(sp::Engine& engine, sp::AudioEngine&) override {
        auto stage = std::make_unique<sp::Node>(engine);
        // The stage owns the dancer and is handed to the host below; the plain pointer stays good
        // across that move, but no longer than the stage lives.
        dancer = stage->addChild(std::make_unique<sp::Node>(engine));
        dancer->runAction(sp::act::moveBy(1.0, {100, 0}));
        return {
            .stage = std::move(stage), .durationSec = 2.0, .tune = "tune.mp3", .closePicture = {}};
    }
    sp::Node* dancer = nullptr;
};

struct ShowFixture {
    sptest::TestEngine t;
    TuneAudio audio;
    OneShow* maker = nullptr;
    ResultLayer* layer = nullptr;
    // Declared last, so it is destroyed first, while the engine and audio it was given still
    // exist.
    std::unique_ptr<sp::RewardShowHost> host;

    ShowFixture() {
        auto scene = sp::Scene::create(t.engine);
        layer = scene->addChild(std::make_unique<ResultLayer>(t.engine));
        t.engine.director().runWithScene(std::move(scene));
        auto shows = std::make_unique<OneShow>();
        maker = shows.get();
        host = std::make_unique<sp::RewardShowHost>(t.engine, audio, std::move(shows));
    }
    /// Frames of the backend: the overlays' time, and the game's frame when nothing holds it.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            t.engine.overlays().advance(kFrame);
            // Asked after the overlays have advanced, so the frame that ends a show also ticks the
            // game.
            if (!t.engine.overlays().holdsGame()) {
                t.engine.director().tick();
            }
        }
    }
    void input(Kind kind, sp::Vec2 at = {}) { t.engine.overlays().take({kind, at, {}}); }
};

} // namespace

TEST(RewardShowHost, WatchedToItsEndItReportsOnceOnItsOwnClockWhileTheGameHoldsStill) {
    ShowFixture f;
    ASSERT_TRUE(f.host->start());
    EXPECT_FALSE(f.host->start()) << "one show at a time";
    EXPECT_TRUE(f.t.engine.overlays().holdsGame());
    EXPECT_EQ(f.t.engine.overlays().drawn(), std::vector<sp::Node*>{f.host->root()});
    EXPECT_EQ(f.audio.calls, std::vector<std::string>{"pause tune.mp3"});

    const std::uint64_t held = f.t.frame();
    // 60 frames are one second, the length of the dancer's move, so it has gone the full 100.
    f.frames(60);
    EXPECT_EQ(f.t.frame(), held) << "no frame of the game runs under the show";
    EXPECT_FLOAT_EQ(f.maker->dancer->position().x, 100) << "the show's actions run on its clock";
    EXPECT_TRUE(f.layer->outcomes.empty());

    // In the background the show waits.
    f.t.engine.director().stopAnimation();
    // Five seconds, longer than the whole show, yet none of it counts towards its two seconds.
    f.frames(300);
    EXPECT_TRUE(f.host->isShown());
    f.t.engine.director().startAnimation();

    // With the 60 before the pause this makes 119 of the show's 120 frames.
    f.frames(59);
    EXPECT_TRUE(f.host->isShown());
    f.frames(1);
    EXPECT_FALSE(f.host->isShown()) << "over in the frame its two seconds are up";
    EXPECT_EQ(f.layer->outcomes, std::vector<std::string>{"video_watched"});
    EXPECT_EQ(f.t.frame(), held + 1) << "the game goes on in the same frame";
    f.frames(120);
    EXPECT_EQ(f.layer->outcomes.size(), 1u);
    EXPECT_EQ(f.audio.calls, (std::vector<std::string>{"pause tune.mp3", "resume"}));
    EXPECT_EQ(f.host->showsEnded(), 1);
}

TEST(RewardShowHost, ItsCloseButtonOrTheBackKeyEndItEarlyAndNothingElseDoes) {
    struct Way {
        const char* name;
        std::vector<std::pair<Kind, sp::Vec2>> input;
        bool closes;
    };
    // The edge case touches down at 1000, 544, which is 46 less on both axes and still counts as
    // on the button.
    const sp::Vec2 close{1046, 590};
    const std::vector<Way> ways = {
        {"CloseButton", {{Kind::Down, close}, {Kind::Up, close}}, true},
        {"EdgeOfItsReach", {{Kind::Down, close + sp::Vec2{-46, -46}}, {Kind::Up, close}}, true},
        {"BackKey", {{Kind::Back, {}}}, true},
        {"TapElsewhere", {{Kind::Down, {548, 320}}, {Kind::Up, {548, 320}}}, false},
        {"SlidOff", {{Kind::Down, close}, {Kind::Move, {548, 320}}, {Kind::Up, {548, 320}}}, false},
        {"OtherKey", {{Kind::Key, {}}}, false},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        ShowFixture f;
        ASSERT_TRUE(f.host->start());
        EXPECT_EQ(f.host->closePoint(), close);
        f.frames(30);
        for (const auto& [kind, at] : way.input) {
            f.input(kind, at);
        }
        EXPECT_EQ(f.host->isShown(), !way.closes);
        EXPECT_EQ(f.layer->outcomes,
                  way.closes ? std::vector<std::string>{"closed"} : std::vector<std::string>{});
        // Together with the 30 before the input this exceeds the show's 120 frames, so a show left
        // open has now been watched to its end, while one already closed must add no second
        // outcome.
        f.frames(120);
        EXPECT_EQ(f.layer->outcomes.size(), 1u) << "closed or watched, reported once";
    }
}
