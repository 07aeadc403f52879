/*
 * Checks that input written down by the recorder turns into a script which the script runner
 * replays to the same effect. The first tests fix the text of single lines: waits counted in
 * sixtieths of a second, stored values, and events with the waits between them. The last one runs
 * a live engine and records its input, then runs the script on a second, fresh engine and compares
 * the touches both scenes noted, with their frames, and the final frame numbers.
 */
#include "sdl/InputRecorder.h"

#include "events/EventLog.h"
#include "events/RecordingServices.h"
#include "headless/ScriptRunner.h"
#include "runtime/Application.h"
#include "runtime/Engine.h"
#include "scene/Layer.h"
#include "scene/Scene.h"
#include "sdl/SdlTextMeasurer.h"
#include "services/ImageHeaderLoader.h"
#include "services/MemorySettingsStore.h"

#include "SdlTestScene.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <sstream>
#include <vector>

namespace sp::sdl {
namespace {

using Kind = InputEvent::Kind;

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Seconds are written with few decimals, so the reader has to round: 7 frames are 0.11667 s,
// written 0.1167, and 0.1167 x 60 = 7.002 gives 7 again. The large counts check that the rounding
// still lands on the right frame after hours of play.
TEST(InputRecorderTest, WaitLinesRoundBackToTheirFrameCount) {
    EXPECT_EQ(InputRecorder::waitLine(7), "wait 0.1167");
    EXPECT_EQ(InputRecorder::waitLine(60), "wait 1");
    EXPECT_EQ(InputRecorder::waitLine(90), "wait 1.5");
    for (std::uint64_t frames : {1ull, 2ull, 59ull, 61ull, 12345ull, 1000003ull, 987654321ull}) {
        // Skips the five characters of "wait ".
        const double seconds = std::stod(InputRecorder::waitLine(frames).substr(5));
        EXPECT_EQ(ScriptRunner::framesFor(seconds), static_cast<long long>(frames)) << frames;
    }
}

TEST(InputRecorderTest, StoredValuesBecomeSetLinesThatReadBackExactly) {
    EXPECT_EQ(InputRecorder::setLine({"coin", 40}), "set coin int 40");
    EXPECT_EQ(InputRecorder::setLine({"neckles1", true}), "set neckles1 bool true");
    // Written as a subtraction because 2147483648 does not fit an int, so its negation would have
    // a wider type.
    EXPECT_EQ(InputRecorder::setLine({"x", -2147483647 - 1}), "set x int -2147483648");
    // Nine significant digits are enough to tell any two floats apart, hence the odd-looking tail.
    EXPECT_EQ(InputRecorder::setLine({"dx", 0.1f}), "set dx float 0.100000001");
    // The number starts after the 13 characters of "set dx float ".
    EXPECT_EQ(std::stof(InputRecorder::setLine({"dx", 1e-30f}).substr(13)), 1e-30f);
    // No script line carries these; the recorder names them instead.
    EXPECT_EQ(InputRecorder::setLine({"two words", 1}), "");
    EXPECT_EQ(InputRecorder::setLine({"#note", 1}), "");
    EXPECT_EQ(InputRecorder::setLine({"", 1}), "");
    EXPECT_EQ(InputRecorder::setLine({"big", std::numeric_limits<float>::infinity()}), "");
}

// Each wait is the distance to the frame before: 30 frames give 0.5, 30 to 31 gives 0.0167, the
// second event on frame 31 gets no wait, 31 to 91 gives 1, and reaching frame 100 adds 9 frames,
// 0.15.
TEST(InputRecorderTest, WritesEventsWithWaitsBetweenThemAsItGoes) {
    sdltest::TempDir dir;
    const auto file = dir.path() / "session.txt";
    {
        InputRecorder recorder(file.string());
        ASSERT_TRUE(recorder.isOpen());
        recorder.record({Kind::Down, {10, 20.5f}, {}}, 30);
        recorder.record({Kind::Move, {11, 21}, {}}, 31);
        recorder.record({Kind::Up, {12, 22}, {}}, 31);
        // Flushed already: a session killed now keeps what it recorded.
        EXPECT_NE(readFile(file).find("up 12 22\n"), std::string::npos);
        recorder.record({Kind::Back, {}, {}}, 91);
        recorder.reachFrame(100);
    }
    std::string script = readFile(file);
    script = script.substr(script.find('\n') + 1); // past the heading comment
    EXPECT_EQ(script, "wait 0.5\ndown 10 20.5\nwait 0.0167\nmove 11 21\nup 12 22\nwait 1\nback\n"
                      "wait 0.15\n");
}

/// Notes the frame and point of every touch a scene receives.
class TouchLog {
public:
    explicit TouchLog(Engine& engine) : m_engine(engine) {}
    // The callbacks keep a pointer to this log, so it must stay where it is for as long as touches
    // are delivered.
    void listen(Node* node) {
        TouchListener l;
        l.onBegan = [this](const Touch& t) { return note("began", t), true; };
        l.onMoved = [this](const Touch& t) { note("moved", t); };
        l.onEnded = [this](const Touch& t) { note("ended", t); };
        m_engine.input().addTouchListener(node, std::move(l));
    }
    const std::vector<std::string>& lines() const { return m_lines; }

private:
    void note(const char* what, const Touch& t) {
        std::ostringstream s;
        // The frame is part of the line, so a replay that delivers the right point one frame late
        // does not compare equal. Coordinates print with the stream's six significant digits.
        s << m_engine.director().frame() << " " << what << " " << t.location.x << " "
          << t.location.y;
        m_lines.push_back(s.str());
    }
    Engine& m_engine;
    std::vector<std::string> m_lines;
};

class TouchApp final : public Application {
public:
    TouchApp(Engine& engine, TouchLog& log) : m_engine(engine), m_log(log) {}
    bool applicationDidFinishLaunching() override {
        auto scene = Scene::create(m_engine);
        // The listener is added at launch, so an app that was never launched notes no touches.
        m_log.listen(scene->addChild(std::make_unique<Layer>(m_engine)));
        m_engine.director().runWithScene(std::move(scene));
        return true;
    }
    void applicationDidEnterBackground() override { m_engine.director().stopAnimation(); }
    void applicationWillEnterForeground() override { m_engine.director().startAnimation(); }

private:
    Engine& m_engine;
    TouchLog& m_log;
};

/// An engine on recording services, as the script runner has it.
struct Rig {
    // The clock reads the engine only when called, which lets the log be built before the engine
    // exists.
    Rig()
        : log(out, [this] { return engine.director().time(); }), platform(log, 1), audio(log),
          engine({audio, store, platform, images, text}, "."), touches(engine),
          app(engine, touches) {}
    // Members are built in this order: the engine comes after the services it is given, and the
    // app after the engine and the touch log.
    std::stringstream out;
    EventLog log;
    RecordingPlatform platform;
    RecordingAudio audio;
    MemorySettingsStore store;
    ImageHeaderLoader images;
    SdlTextMeasurer text;
    Engine engine;
    TouchLog touches;
    TouchApp app;
};

TEST(InputRecorderTest, RecordedSessionReplaysToTheSameTouchesAtTheSameFrames) {
    sdltest::TempDir dir;
    const auto file = dir.path() / "session.txt";
    // The window's way: input delivered before the frame it arrived for, and recorded.
    Rig live;
    ASSERT_TRUE(live.app.applicationDidFinishLaunching());
    // Frame 20 has two events, whose order must survive, and the fractional points must come
    // through the text unchanged.
    const std::vector<std::pair<std::uint64_t, InputEvent>> session{
        {13, {Kind::Down, {100.25f, 200.5f}, {}}},
        {14, {Kind::Move, {110, 205}, {}}},
        {20, {Kind::Move, {130.75f, 210}, {}}},
        {20, {Kind::Up, {130.75f, 210}, {}}},
        {41, {Kind::Background, {}, {}}},
        {50, {Kind::Down, {1, 1}, {}}},
        {77, {Kind::Foreground, {}, {}}},
        {200, {Kind::Down, {1095.99f, 639.99f}, {}}},
        {201, {Kind::Up, {0, 0}, {}}}};
    {
        InputRecorder recorder(file.string());
        std::size_t next = 0;
        for (std::uint64_t frame = 0; frame < 230; ++frame) {
            for (; next < session.size() && session[next].first == frame; ++next) {
                // Stamped with the director's own frame, the count that the touch lines and the
                // final comparison use.
                recorder.record(session[next].second, live.engine.director().frame());
                deliver(session[next].second, live.engine, live.app);
            }
            live.engine.director().tick();
        }
        // Adds the wait after the last touch; without it the replay would end at an earlier frame
        // than the live run.
        recorder.reachFrame(live.engine.director().frame());
    }
    ASSERT_EQ(live.touches.lines().size(), 6u); // the touch while in the background is lost

    Rig replay;
    std::ifstream script(file);
    std::ostringstream errors;
    ScriptRunner runner(
        {replay.engine, replay.app, replay.log, replay.store, replay.platform, nullptr, {}});
    // The replay's app is not launched above, so the touches can match only if the runner launches
    // it.
    EXPECT_EQ(runner.run(script, errors), 0) << errors.str();
    EXPECT_EQ(replay.touches.lines(), live.touches.lines());
    EXPECT_EQ(replay.engine.director().frame(), live.engine.director().frame());
}

} // namespace
} // namespace sp::sdl
