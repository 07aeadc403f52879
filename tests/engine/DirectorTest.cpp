/*
 * Drives the scheduler and the director one frame at a time, at sixty frames to the second, and
 * checks what runs, what is drawn and when scenes die. Callbacks count their calls and moveBy
 * actions travel one unit per frame, so counts and positions tell how many frames a node has lived
 * through. Scene changes go through the director, and a replaced or popped scene is destroyed
 * during a later frame, not inside the call. Probe nodes report that destruction,
 * RecordingRenderer keeps what the last frame drew, and the engine's events give the order of
 * scene changes.
 */
#include "engine/support/TestEngine.h"

#include "action/Actions.h"
#include "runtime/Renderer.h"
#include "scene/Sprite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sptest {
namespace {

namespace act = sp::act;

TEST(SchedulerTest, CallbacksComeEveryIntervalTheFirstOneIntervalAfterScheduling) {
    struct Case {
        float intervalSec;
        int frames;
        std::vector<int> expected;
    };
    // An interval in seconds times 60 gives the frame: 0.5 calls at 30, 60 and 90. Zero means
    // every frame. The 3 second case adds up 180 steps of a sixtieth, and rounding must not push
    // its call to frame 181.
    const Case cases[] = {
        {0.5f, 91, {30, 60, 90}},
        {0.0f, 3, {1, 2, 3}},
        {0.25f, 45, {15, 30, 45}},
        {3.0f, 180, {180}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.intervalSec);
        TestEngine t;
        auto* layer = t.runLayer();
        t.frames(7); // scheduling later than frame 0 counts from then
        std::vector<int> calls;
        layer->schedule(
            [&](float dt) {
                // The callback is handed its interval and not the time since the last frame, so
                // with an interval of 0 it receives 0.
                EXPECT_FLOAT_EQ(dt, c.intervalSec);
                // t.frame() counts from the engine's start; taking off the 7 frames already run
                // makes the numbers relative to the scheduling.
                calls.push_back(static_cast<int>(t.frame()) - 7);
            },
            c.intervalSec);
        t.frames(c.frames);
        EXPECT_EQ(calls, c.expected);
    }
}

TEST(SchedulerTest, UnscheduleInsideACallbackAndScheduleAgain) {
    TestEngine t;
    auto* layer = t.runLayer();
    std::vector<int> calls;
    layer->schedule(
        [&](float) {
            calls.push_back(static_cast<int>(t.frame()));
            // This drops the callback that is running at this moment, yet the next line still uses
            // its captures, so the scheduler has to keep it alive until it returns.
            layer->unscheduleAll();
            layer->schedule([&](float) { calls.push_back(-static_cast<int>(t.frame())); }, 0.5f);
        },
        0.1f);
    t.frames(70);
    // The first call comes at 0.1 s, frame 6. The replacement, marked by negative numbers, counts
    // 30 frames from there: 36 and 66, with 96 past the end of the run. A second 6-frame call, at
    // 12, would show that the old callback survived.
    EXPECT_EQ(calls, (std::vector<int>{6, -36, -66}));
}

TEST(DirectorTest, FrameDeliversNothingWhileTheLoopIsStopped) {
    TestEngine t;
    auto* layer = t.runLayer();
    int calls = 0;
    layer->schedule([&](float) { ++calls; }, 0.0f);
    layer->runAction(act::moveBy(1.0, {60, 0}));
    t.frames(10);
    t.engine.director().stopAnimation();
    // These 100 frames are lost, not saved up: after the restart both the count and the position
    // go on from 10, and 50 more frames bring them to 60.
    t.frames(100);
    EXPECT_EQ(calls, 10);
    EXPECT_NEAR(layer->position().x, 10, 1e-3);
    t.engine.director().startAnimation();
    t.frames(50);
    EXPECT_EQ(calls, 60);
    EXPECT_NEAR(layer->position().x, 60, 1e-3);
}

/// A renderer that writes down what it is asked to draw.
struct RecordingRenderer final : sp::Renderer {
    // Clearing here means drawn holds the last frame only.
    void beginFrame() override { drawn.clear(); }
    void drawTexture(const sp::Texture& texture, const sp::Transform&, sp::Size, sp::Color,
                     std::uint8_t) override {
        drawn.push_back(texture.name);
    }
    void drawLabel(const sp::Label&, const sp::Transform&) override { drawn.push_back("label"); }
    void drawParticles(const sp::ParticleSystem&, const sp::Transform&) override {
        drawn.push_back("particles");
    }
    // Keeps the opacity of the last fill, by which the fade darkens the screen.
    void fillScreen(sp::Color, std::uint8_t a) override { alpha = a; }
    void endFrame(const sp::FrameStats*) override {}

    std::vector<std::string> drawn;
    // Stays -1 until something fills the screen; beginFrame does not reset it.
    int alpha = -1;
};

TEST(DirectorTest, ReplaceWithAFadeRunsBothScenesBlocksInputAndDestroysTheOldOneAtTheEnd) {
    TestEngine t;
    t.images.sizes = {{"old.png", {100, 100}}, {"new.png", {100, 100}}};
    auto* oldLayer = t.runLayer("Old");
    bool oldDestroyed = false;
    oldLayer->addChild(std::make_unique<Probe>(t.engine, oldDestroyed));
    auto* oldSprite = oldLayer->addChild(sp::Sprite::create(t.engine, "old.png"));
    // 120 units in 2 seconds is one unit per frame, so the x position equals the number of frames
    // the sprite has run.
    oldSprite->runAction(act::moveBy(2.0, {120, 0}));
    int keys = 0, touches = 0;
    t.engine.input().addKeyListener(oldLayer, [&](const sp::KeyEvent&) { ++keys; });
    t.frames(10);

    NamedLayer* newLayer = nullptr;
    // The new scene is the running one as soon as this returns, so nodes, actions and listeners
    // can be added to it at once. The fade of 1.0 s takes 60 frames.
    t.engine.director().replaceScene(TestEngine::sceneWith(t.engine, "New", &newLayer), 1.0);
    auto* newSprite = newLayer->addChild(sp::Sprite::create(t.engine, "new.png"));
    newSprite->runAction(act::moveBy(2.0, {120, 0}));
    t.engine.input().addKeyListener(newLayer, [&](const sp::KeyEvent&) { ++keys; });
    sp::TouchListener grab;
    // Counts the touch and claims it in one expression, as the incremented count is always above
    // zero here.
    grab.onBegan = [&](const sp::Touch&) { return ++touches > 0; };
    t.engine.input().addTouchListener(newLayer, grab);
    // The same listener sits on both layers, so a count of 2 after the fade would mean the old
    // scene's listener had outlived it.
    t.engine.input().addTouchListener(oldLayer, grab);
    EXPECT_EQ(t.engine.director().runningScene(), newLayer->parent());

    RecordingRenderer renderer;
    std::vector<int> alphas;
    // Stops one frame short of the end. Index i is frame i + 1 of the fade, so 14, 29 and 44 are a
    // quarter, half and three quarters of the way. One scene is drawn at a time: the old in the
    // first half, the new in the second.
    for (int i = 0; i < 59; ++i) {
        t.frames(1);
        t.tap({10, 10});
        t.engine.input().keyReleased({sp::KeyCode::Back, "back"});
        t.engine.director().draw(renderer);
        alphas.push_back(renderer.alpha);
        if (i == 14) {
            EXPECT_EQ(renderer.drawn, (std::vector<std::string>{"old.png"}));
        }
        if (i == 44) {
            EXPECT_EQ(renderer.drawn, (std::vector<std::string>{"new.png"}));
        }
    }
    // 15 of the 30 darkening frames give 255 / 2 = 127.5, hence the tolerance of 1 for either
    // rounding.
    EXPECT_NEAR(alphas[14], 128, 1) << "a quarter in, the old scene is half dark";
    EXPECT_EQ(alphas[29], 255) << "black at the middle";
    EXPECT_NEAR(alphas[44], 128, 1);
    EXPECT_EQ(keys + touches, 0) << "nothing reaches either scene during the fade";
    EXPECT_TRUE(t.engine.director().isTransitioning());
    EXPECT_FALSE(oldDestroyed);
    // 10 frames before the replacement and 59 during the fade.
    EXPECT_NEAR(oldSprite->position().x, 69 * 1.0, 1e-3) << "the old scene kept running";
    EXPECT_NEAR(newSprite->position().x, 59 * 1.0, 1e-3) << "the new scene ran from the call";

    // The 60th frame ends the fade, destroys the old scene and lets input through again.
    t.frames(1);
    EXPECT_TRUE(oldDestroyed);
    EXPECT_FALSE(t.engine.director().isTransitioning());
    EXPECT_EQ(t.engine.director().liveScenes().size(), 1u);
    t.tap({10, 10});
    t.engine.input().keyReleased({sp::KeyCode::Back, "back"});
    EXPECT_EQ(touches, 1);
    EXPECT_EQ(keys, 1);
    // The whole log is compared, so any further event would fail the test. The times are 10 / 60 =
    // 0.167 and 70 / 60 = 1.167.
    EXPECT_EQ(t.lines(), (std::vector<std::string>{
                             R"({"t":0.000,"ev":"scene","op":"run","class":"Old","fade":0})",
                             R"({"t":0.167,"ev":"scene","op":"replace","class":"New","fade":1})",
                             R"({"t":1.167,"ev":"transition_end","class":"New"})",
                         }));
}

TEST(DirectorTest, ReplaceWithoutFadeDestroysTheOldSceneAndItsUnusedTextures) {
    TestEngine t;
    t.images.sizes = {{"old.png", {10, 10}}, {"both.png", {10, 10}}};
    auto* oldLayer = t.runLayer("Old");
    oldLayer->addChild(sp::Sprite::create(t.engine, "old.png"));
    oldLayer->addChild(sp::Sprite::create(t.engine, "both.png"));
    bool destroyed = false;
    oldLayer->addChild(std::make_unique<Probe>(t.engine, destroyed));
    NamedLayer* newLayer = nullptr;
    t.engine.director().replaceScene(TestEngine::sceneWith(t.engine, "New", &newLayer));
    // Added before the next frame, while the old scene still lives, so both.png is shared and
    // never falls out of use. That frame then drops old.png alone.
    newLayer->addChild(sp::Sprite::create(t.engine, "both.png"));
    EXPECT_EQ(t.engine.textures().size(), 2u);
    t.frames(1);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(t.engine.textures().size(), 1u);
    EXPECT_FALSE(t.engine.director().isTransitioning());
}

TEST(DirectorTest, ASceneReplacedInsideAFrameRunsNothingMoreInThatFrame) {
    TestEngine t;
    auto* oldLayer = t.runLayer("Old");
    auto* late = oldLayer->addChild(std::make_unique<sp::Node>(t.engine));
    int lateCalls = 0;
    oldLayer->schedule(
        [&](float) { t.engine.director().replaceScene(TestEngine::sceneWith(t.engine, "New")); },
        0.5f);
    // This callback and the action below are due at frame 30 as well, the very frame in which the
    // layer replaces the scene. Being about to run is not enough: once the scene is replaced, its
    // nodes get nothing more.
    late->schedule([&](float) { ++lateCalls; }, 0.5f);
    late->runAction(act::sequence(act::delay(0.5), act::call([&] { ++lateCalls; })));
    t.frames(30);
    EXPECT_EQ(lateCalls, 0);
}

TEST(DirectorTest, PushPausesTheSceneBelowAndPopResumesIt) {
    TestEngine t;
    auto* below = t.runLayer("Below");
    int belowTicks = 0, keys = 0;
    below->schedule([&](float) { ++belowTicks; }, 0.0f);
    below->runAction(act::moveBy(1.0, {60, 0}));
    t.engine.input().addKeyListener(below, [&](const sp::KeyEvent&) { ++keys; });
    t.frames(10);

    NamedLayer* top = nullptr;
    bool topDestroyed = false;
    t.engine.director().pushScene(TestEngine::sceneWith(t.engine, "Top", &top));
    top->addChild(std::make_unique<Probe>(t.engine, topDestroyed));
    int topTicks = 0;
    top->schedule([&](float) { ++topTicks; }, 0.0f);
    t.frames(20);
    t.engine.input().keyReleased({});
    EXPECT_EQ(belowTicks, 10);
    EXPECT_EQ(topTicks, 20);
    EXPECT_EQ(keys, 0) << "only the running scene hears keys";
    EXPECT_NEAR(below->position().x, 10, 1e-3);

    t.engine.director().popScene();
    // This frame destroys the popped scene and already runs the one below, so belowTicks reaches
    // 10 + 1 + 49 = 60.
    t.frames(1);
    EXPECT_TRUE(topDestroyed);
    t.frames(49);
    EXPECT_EQ(belowTicks, 60);
    EXPECT_NEAR(below->position().x, 60, 1e-3);
    t.engine.director().popScene(); // the last scene is never popped
    EXPECT_EQ(t.engine.director().runningScene(), below->parent());
    const auto scenes = t.events("scene");
    // Run, push and one pop: the refused second pop leaves no event.
    ASSERT_EQ(scenes.size(), 3u);
    EXPECT_EQ(scenes[1]["op"].str(), "push");
    EXPECT_EQ(scenes[1]["class"].str(), "Top");
    EXPECT_EQ(scenes[2]["op"].str(), "pop");
    // The pop event names the scene that is returned to, whereas push names the new one.
    EXPECT_EQ(scenes[2]["class"].str(), "Below");
}

TEST(DirectorTest, EndStopsTheFramesAndEndsTheApplicationOnce) {
    TestEngine t;
    auto* layer = t.runLayer();
    int ticks = 0;
    layer->schedule([&](float) { ++ticks; }, 0.0f);
    t.frames(2);
    t.engine.director().end();
    // A second end has no effect: there is still a single exit event.
    t.engine.director().end();
    t.frames(2);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(t.events("exit").size(), 1u);
    EXPECT_EQ(t.platform.exitStatus(), 0);
}

} // namespace
} // namespace sptest
