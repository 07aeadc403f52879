/*
 * Runs text scripts against a small two-screen game and compares the printed event lines, the
 * error text and the exit status. runScript writes the one asset, builds a fresh engine and
 * application and hands them to a ScriptRunner, whose run launches the game and then executes the
 * script line by line. What the layers do shows up as events through the engine's platform, store
 * and audio. Status 0 is a normal end, 1 a game that did not start, 2 a bad or unreadable script.
 */
#include "engine/support/TestEngine.h"

#include "action/Actions.h"
#include "base/Utf8.h"
#include "headless/Screenshooter.h"
#include "headless/ScriptRunner.h"
#include "runtime/Application.h"
#include "scene/Label.h"
#include "scene/Menu.h"
#include "scene/ParticleSystem.h"
#include "scene/Sprite.h"
#include "services/AudioEngine.h"
#include "services/Platform.h"
#include "services/UniformRandom.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace sptest {
namespace {

namespace act = sp::act;

/// The second screen: it hears rewards and keys, and ends the game on the back key.
class SecondLayer final : public sp::Layer {
public:
    // Without this the back key would not reach onKeyReleased and the script could not end the
    // game.
    explicit SecondLayer(sp::Engine& engine) : Layer(engine) { setKeyboardEnabled(true); }
    const char* className() const override { return "Second"; }
    void onPlatformResult(const std::map<std::string, std::string>& result) override {
        // at() throws if the entry is missing, so the reward command has to supply test_response.
        // The text after the command arrives whole, spaces included: "yes please".
        engine().platform().sendMessage("reward " + result.at("test_response"));
    }
    void onKeyReleased(const sp::KeyEvent& key) override {
        if (key.code == sp::KeyCode::Back) {
            // Ending the director ends the script too: the exit event comes at 2.600 although a
            // wait of 5 seconds follows the back command.
            engine().director().end();
        }
    }
};

/// The first screen: one node of each kind, a looping action, a touch listener under a menu
/// whose button writes the store, sends a message and a link, and fades to the second screen.
class FirstLayer final : public sp::Layer {
public:
    // The children are added in a different order from their z values. The dump lists them in
    // drawing order: the label and effect at z 0 as ids 3 and 4, then the sprite at z 1 and the
    // menu at z 2.
    explicit FirstLayer(sp::Engine& engine) : Layer(engine) {
        setKeyboardEnabled(true);
        auto* sprite = addChild(sp::Sprite::create(engine, "star.png"), 1);
        sprite->setPosition({100, 100});
        // One round takes a second: 10 right in the first half, 10 back in the second. After 0.6 s
        // the sprite has gone to 110 and come back 2, hence the x of 108 in the dump.
        sprite->runAction(act::repeatForever(
            act::sequence(act::moveBy(0.5, {10, 0}), act::moveBy(0.5, {-10, 0}))));
        auto* menu = addChild(sp::Menu::create(engine), 2);
        // The lambda outlives this constructor. Capturing engine by reference is fine because the
        // parameter is itself a reference, so the capture refers to the engine object and not to a
        // local.
        menu->addButton(sp::MenuButton::create(
            engine, {"go.png", "go_on.png", {548, 320}, [&engine](sp::MenuButton*) {
                         // The order of these calls is the order of the events expected at 1.600.
                         engine.audio().playEffect("click.mp3");
                         engine.store().setInt("coins", 5);
                         engine.platform().sendMessage("hello");
                         engine.platform().openUrl("https://example.org/a?b=1");
                         auto scene = sp::Scene::create(engine);
                         scene->addChild(std::make_unique<SecondLayer>(engine));
                         // The fade lasts one second, so the wait of 1 after the tap ends just as
                         // the transition does.
                         engine.director().replaceScene(std::move(scene), 1.0);
                     }}));
        auto* label = addChild(sp::Label::create(engine, {"Hi \"you\"", "Arial", 20, {}}));
        label->setPosition({548, 600});
        auto* effect = addChild(sp::ParticleSystem::create(engine, "sparkle.plist"));
        effect->setPosition({300, 300});
        effect->resetSystem();

        sp::TouchListener touches;
        // Returning true claims the touch, so the moves and the end are delivered as well. A tap
        // on the button logs nothing here, because the menu lies above and takes the touch first.
        touches.onBegan = [this](const sp::Touch& t) { return report("began", t); };
        touches.onMoved = [this](const sp::Touch& t) { report("moved", t); };
        touches.onEnded = [this](const sp::Touch& t) { report("ended", t); };
        engine.input().addTouchListener(this, touches);
    }
    const char* className() const override { return "First"; }
    void onKeyReleased(const sp::KeyEvent& key) override {
        engine().platform().log(sp::LogPriority::Info, "test", "key " + key.name);
    }

private:
    bool report(const char* what, const sp::Touch& t) {
        // The cast drops the fraction: a move to 20.5 is logged as 20.
        engine().platform().log(sp::LogPriority::Debug, "test",
                                std::string(what) + " " + std::to_string(int(t.location.x)) + " " +
                                    std::to_string(int(t.location.y)));
        return true;
    }
};

class TestApplication final : public sp::Application {
public:
    TestApplication(sp::Engine& engine, bool launches) : m_engine(engine), m_launches(launches) {}
    bool applicationDidFinishLaunching() override {
        if (!m_launches) {
            // The runner turns this refusal into status 1, before any event is printed.
            return false;
        }
        // This comes before the scene is built, so ads_start is the first event. The missing
        // picture is logged next, while the layer is constructed, and the scene event follows once
        // the director gets it.
        m_engine.platform().startAdsClient();
        auto scene = sp::Scene::create(m_engine);
        scene->addChild(std::make_unique<FirstLayer>(m_engine));
        m_engine.director().runWithScene(std::move(scene));
        m_engine.audio().playBackgroundMusic("music.mp3");
        return true;
    }
    void applicationDidEnterBackground() override {
        // With the animation stopped the clock still advances but the scene stands still, so a
        // second in the background leaves the sprite where it was.
        m_engine.director().stopAnimation();
        m_engine.audio().stopBackgroundMusic();
    }
    void applicationWillEnterForeground() override {
        m_engine.director().startAnimation();
        // Not looped here, unlike at launch, which lets the expected output tell the two starts
        // apart.
        m_engine.audio().playBackgroundMusic("music.mp3", false);
    }

private:
    sp::Engine& m_engine;
    bool m_launches;
};

// Holds copies of the texts, so it stays usable after the engine that produced them is gone.
struct ScriptRun {
    int status;
    std::string out;
    std::string err;
};

/// Runs `script` on the test application, in a fresh engine whose assets hold one effect.
ScriptRun runScript(const std::string& script, bool launches = true) {
    // One folder per process: CTest runs the cases side by side.
    const auto dir = std::filesystem::path(testing::TempDir()) /
                     ("sp-runner-assets-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    // The temporary stream closes at the end of the statement, so the definition is complete when
    // the launch reads it. A duration of 2 s keeps the effect active at the dump, 0.6 s in.
    std::ofstream(dir / "sparkle.plist")
        << "<plist><dict><key>maxParticles</key><integer>5</integer>"
           "<key>particleLifespan</key><real>0.5</real><key>duration</key><real>2</real>"
           "<key>textureFileName</key><string>dot.png</string></dict></plist>";
    TestEngine t(dir.string());
    // Set before the run, because the launch creates the sprites. dot.png has no entry here, which
    // is what produces the missing-picture line in the expected output.
    t.images.sizes = {{"star.png", {40, 40}}, {"go.png", {200, 80}}, {"go_on.png", {200, 80}}};
    TestApplication app(t.engine, launches);
    // The null pointer stands where a screenshooter could be given; without one the screenshot
    // command is an error.
    sp::ScriptRunner runner({t.engine, app, t.log, t.store, t.platform, nullptr, {}});
    std::istringstream in(script);
    std::ostringstream err;
    const int status = runner.run(in, err);
    return {status, t.out.str(), err.str()};
}

// getline removes the line ends, and a final newline adds no empty entry, so the size equals the
// number of events.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Times count frames of 1/60 s. The wait and the 3 frames make 33, or 0.550. The drag adds 2 for
// 0.583, the wait in the background 60 for 1.583, and one more frame gives 1.600. The last full
// wait ends at 156 frames, 2.600.
const char* const kScript = R"(# every command of the runner
wait 0.5
frames 3
down 10 10
move 20.5 20
up 30 30
drag 10 10 50 50 2
key space
background
wait 1
foreground
frames 1
  # an indented comment, and a blank line

dump
set volume float 0.25
set sound bool false
get volume float
get coins int
get sound bool
tap 548 320
wait 1
reward yes please
dump
back
wait 5
)";

TEST(ScriptRunnerTest, EveryCommandPrintsItsExactEvents) {
    const ScriptRun run = runScript(kScript);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    // The drag of 2 steps goes from 10 to 50 by way of 30. A step moves the finger and then runs a
    // frame: 30 at 0.550, 50 at 0.567, and the release at 0.583. Boxes follow from the centre
    // anchors: the label, 88 x 24 at (548, 600), starts at 548 - 44 = 504 and 600 - 12 = 588. The
    // get of coins gives 0 because the button that writes 5 is tapped later.
    const std::vector<std::string> expected = {
        R"({"t":0.000,"ev":"ads_start"})",
        R"({"t":0.000,"ev":"log","priority":"error","tag":"assets","text":"missing or unreadable picture: dot.png"})",
        R"({"t":0.000,"ev":"scene","op":"run","class":"First","fade":0})",
        R"({"t":0.000,"ev":"music","file":"music.mp3","loop":true})",
        R"({"t":0.550,"ev":"log","priority":"debug","tag":"test","text":"began 10 10"})",
        R"({"t":0.550,"ev":"log","priority":"debug","tag":"test","text":"moved 20 20"})",
        R"({"t":0.550,"ev":"log","priority":"debug","tag":"test","text":"ended 30 30"})",
        R"({"t":0.550,"ev":"log","priority":"debug","tag":"test","text":"began 10 10"})",
        R"({"t":0.550,"ev":"log","priority":"debug","tag":"test","text":"moved 30 30"})",
        R"({"t":0.567,"ev":"log","priority":"debug","tag":"test","text":"moved 50 50"})",
        R"({"t":0.583,"ev":"log","priority":"debug","tag":"test","text":"ended 50 50"})",
        R"({"t":0.583,"ev":"log","priority":"info","tag":"test","text":"key space"})",
        R"({"t":0.583,"ev":"music_stop"})",
        R"({"t":1.583,"ev":"music","file":"music.mp3","loop":false})",
        // The sprite's loop ran 36 frames (0.6 s), the effect 0.6 s of its 2 s; a second in
        // the background moved nothing.
        R"({"t":1.600,"ev":"dump","class":"First","transition":false,"nodes":[)"
        R"({"id":1,"parent":0,"kind":"scene","x":0,"y":0,"w":1096,"h":640,"box":[0,0,1096,640],"visible":true,"shown":true,"opacity":255,"color":[255,255,255],"scale":[1,1],"rotation":0,"z":0,"actions":0},)"
        R"({"id":2,"parent":1,"kind":"layer","x":0,"y":0,"w":1096,"h":640,"box":[0,0,1096,640],"visible":true,"shown":true,"opacity":255,"color":[255,255,255],"scale":[1,1],"rotation":0,"z":0,"actions":0},)"
        R"({"id":3,"parent":2,"kind":"label","text":"Hi \"you\"","font":"Arial","size":20,"x":548,"y":600,"w":88,"h":24,"box":[504,588,88,24],"visible":true,"shown":true,"opacity":255,"color":[255,255,255],"scale":[1,1],"rotation":0,"z":0,"actions":0},)"
        R"({"id":4,"parent":2,"kind":"particles","x":300,"y":300,"w":0,"h":0,"box":[300,300,0,0],"visible":true,"shown":true,"opacity":255,"color":[255,255,255],"scale":[1,1],"rotation":0,"z":0,"actions":0,"active":true},)"
        R"({"id":5,"parent":2,"kind":"sprite","image":"star.png","x":108,"y":100,"w":40,"h":40,"box":[88,80,40,40],"visible":true,"shown":true,"opacity":255,"color":[255,255,255],"scale":[1,1],"rotation":0,"z":1,"actions":1},)"
        R"({"id":6,"parent":2,"kind":"menu","x":0,"y":0,"w":0,"h":0,"box":[0,0,0,0],"visible":true,"shown":true,"opacity":255,"color":[255,255,255],"scale":[1,1],"rotation":0,"z":2,"actions":0},)"
        R"({"id":7,"parent":6,"kind":"button","image":"go.png","pressed":"go_on.png","x":548,"y":320,"w":200,"h":80,"box":[448,280,200,80],"visible":true,"shown":true,"opacity":255,"color":[255,255,255],"scale":[1,1],"rotation":0,"z":0,"actions":0}]})",
        R"({"t":1.600,"ev":"store","key":"volume","type":"float","value":0.25})",
        R"({"t":1.600,"ev":"store","key":"sound","type":"bool","value":false})",
        R"({"t":1.600,"ev":"value","key":"volume","type":"float","value":0.25})",
        R"({"t":1.600,"ev":"value","key":"coins","type":"int","value":0})",
        R"({"t":1.600,"ev":"value","key":"sound","type":"bool","value":false})",
        R"({"t":1.600,"ev":"sound","file":"click.mp3","loop":false})",
        R"({"t":1.600,"ev":"store","key":"coins","type":"int","value":5})",
        R"({"t":1.600,"ev":"message","text":"hello"})",
        R"({"t":1.600,"ev":"url","url":"https://example.org/a?b=1"})",
        R"({"t":1.600,"ev":"scene","op":"replace","class":"Second","fade":1})",
        R"({"t":2.600,"ev":"transition_end","class":"Second"})",
        R"({"t":2.600,"ev":"message","text":"reward yes please"})",
        R"({"t":2.600,"ev":"dump","class":"Second","transition":false,"nodes":[)"
        R"({"id":1,"parent":0,"kind":"scene","x":0,"y":0,"w":1096,"h":640,"box":[0,0,1096,640],"visible":true,"shown":true,"opacity":255,"color":[255,255,255],"scale":[1,1],"rotation":0,"z":0,"actions":0},)"
        R"({"id":2,"parent":1,"kind":"layer","x":0,"y":0,"w":1096,"h":640,"box":[0,0,1096,640],"visible":true,"shown":true,"opacity":255,"color":[255,255,255],"scale":[1,1],"rotation":0,"z":0,"actions":0}]})",
        R"({"t":2.600,"ev":"exit","status":0})",
    };
    EXPECT_EQ(linesOf(run.out), expected);
    for (const std::string& line : linesOf(run.out)) {
        // Parsing each line also guards against an escaping mistake shared by the output and the
        // expected text.
        EXPECT_NO_THROW(Json::parse(line)) << line;
    }
}

TEST(ScriptRunnerTest, TheSameScriptGivesByteIdenticalOutput) {
    const ScriptRun first = runScript(kScript);
    const ScriptRun second = runScript(kScript);
    // Each run has its own engine, so a difference would point to state kept across runs in the
    // process, or to something that varies such as real time or unordered iteration.
    EXPECT_EQ(first.out, second.out);
    // Two empty outputs would be equal too.
    EXPECT_FALSE(first.out.empty());
}

TEST(ScriptRunnerTest, QuitEndsTheRunAndNothingAfterItRuns) {
    const ScriptRun run = runScript("wait 0.1\nquit\nset never int 1\n");
    EXPECT_EQ(run.status, 0);
    const auto lines = linesOf(run.out);
    EXPECT_EQ(lines.back(), R"({"t":0.100,"ev":"exit","status":0})");
    // The key name serves as a marker: had the last line run, its store event would contain it.
    EXPECT_EQ(run.out.find("never"), std::string::npos);
}

TEST(ScriptRunnerTest, ABadLineStopsTheRunWithItsNumber) {
    struct Case {
        const char* line;
        const char* error;
    };
    const Case cases[] = {
        {"jump", "unknown command \"jump\""},
        {"wait", "usage: wait SECONDS"},
        {"wait soon", "not a number: \"soon\""},
        {"wait -1", "wait takes a time from 0 to 86400 seconds"},
        {"wait 1e12", "wait takes a time from 0 to 86400 seconds"},
        {"frames 1.5", "usage: frames N (a whole number from 0 to 5184000)"},
        {"tap 1", "usage: tap X Y"},
        {"down 1 y", "not a number: \"y\""},
        {"drag 0 0 1 1 0", "drag STEPS must be a whole number from 1 to 5184000"},
        // A count past a day of frames would run for hours.
        {"drag 0 0 1 1 2000000000", "drag STEPS must be a whole number from 1 to 5184000"},
        {"frames 5184001", "usage: frames N (a whole number from 0 to 5184000)"},
        // Every coordinate and stored float is a float; a double beyond it has no float value.
        {"set xp1 float 1e300", "a number out of range: \"1e300\""},
        {"set xp1 float -1e39", "a number out of range: \"-1e39\""},
        {"set xp1 float 1e400", "a number out of range: \"1e400\""},
        {"set xp1 float nan", "not a number: \"nan\""},
        {"tap 1e39 0", "a number out of range: \"1e39\""},
        {"drag 0 0 0 -inf", "a number out of range: \"-inf\""},
        // A key is named exactly in the events, which are UTF-8.
        {"set \xff\xfe int 3", "a key must be UTF-8 text: \"\\ufffd\\ufffd\""},
        {"get co\xc0\xafin int", "a key must be UTF-8 text: \"co\\ufffd\\ufffdin\""},
        // Only the start of a long word is quoted.
        {"sing-a-song-of-sixpence-a-pocket-full-of-rye-four-and-twenty-blackbirds",
         "unknown command \"sing-a-song-of-sixpence-a-pocket-full-of\"..."},
        {"key", "usage: key NAME"},
        {"back now", "usage: back"},
        {"dump all", "usage: dump"},
        {"get coins", "usage: get KEY int|float|bool"},
        {"get coins text", "unknown type \"text\" (int, float or bool)"},
        {"set coins int 3000000000", "not a 32-bit int: \"3000000000\""},
        {"set coins bool yes", "not a bool (true, false, 1 or 0): \"yes\""},
        {"set coins float x", "not a number: \"x\""},
        {"screenshot shot.png", "screenshot needs a renderer, and this build has none"},
        {"quit now", "usage: quit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The tested line is the fourth: the comment and the blank line count, so the number
        // matches what an editor shows. The set after it acts as a marker for lines that must not
        // run.
        const ScriptRun run =
            runScript(std::string("# first\n\nwait 0.5\n") + c.line + "\nset after int 1\n");
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, std::string("sugarplum: script:4: ") + c.error + "\n");
        EXPECT_EQ(run.out.find("after"), std::string::npos) << "nothing after the line runs";
        // The four are ads_start, the missing picture, the scene and the music. The wait that
        // succeeds before the bad line prints nothing.
        EXPECT_EQ(linesOf(run.out).size(), 4u) << "only the launch printed, no exit";
    }
}

/// A script source that fails to read after `good` bytes, as a disk or a directory does.
class FailingBuffer final : public std::streambuf {
public:
    explicit FailingBuffer(std::string good) : m_good(std::move(good)) {
        // The read area must point into the member: the parameter has been moved from by now and
        // goes away with the constructor.
        setg(m_good.data(), m_good.data(), m_good.data() + m_good.size());
    }

protected:
    // Called once the good bytes are used up. The stream catches the exception and sets badbit,
    // which tells a failed read from a normal end of file.
    int_type underflow() override { throw std::ios_base::failure("read error"); }

private:
    std::string m_good;
};

TEST(ScriptRunnerTest, AnUnreadableOrEndlessScriptIsAnErrorOfItsLine) {
    // A read error is not the end of the script.
    {
        FailingBuffer buffer("wait 0.1\nwait 0.1\n");
        std::istream in(&buffer);
        TestEngine t(testing::TempDir());
        TestApplication app(t.engine, true);
        sp::ScriptRunner runner({t.engine, app, t.log, t.store, t.platform, nullptr, {}});
        std::ostringstream err;
        EXPECT_EQ(runner.run(in, err), 2);
        EXPECT_EQ(err.str(), "sugarplum: script:3: the script cannot be read\n");
        // No exit event: the run broke off and must not look finished.
        EXPECT_EQ(t.out.str().find("\"exit\""), std::string::npos);
    }
    // A line without end (a device, a binary file) stops at the bound, and is not quoted.
    for (const std::string& endless : {std::string(100000, 'x'), std::string(100000, '\0'),
                                       "wait " + std::string(5000, '1') + "\n"}) {
        // Two of the texts have no newline at all, the third is a wait with 5000 digits. All give
        // the same message, so the length is checked before the words are looked at.
        const ScriptRun run = runScript("wait 0.1\n" + endless);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, "sugarplum: script:2: a line longer than 4096 bytes\n");
    }
    // At the bound, a line still runs.
    const ScriptRun longest = runScript("key " + std::string(4092, 'k') + "\n");
    // "key " is 4 bytes and the name 4092, together exactly 4096; the newline is not counted.
    EXPECT_EQ(longest.status, 0) << longest.err;
}

// Whatever bytes a script holds, every line printed is JSON in UTF-8.
TEST(ScriptRunnerTest, EveryEventIsUtf8WhateverTheScriptHolds) {
    // The first name is three stray bytes. The second is valid, with é as two bytes. The third is
    // an encoded surrogate, which UTF-8 forbids, followed by a control character that is valid
    // UTF-8 but must be escaped in JSON.
    const ScriptRun run = runScript("key \xff\xfe\xc3\n"
                                    "key caf\xc3\xa9\n"
                                    "key \xed\xa0\x80\x01\n"
                                    "set caf\xc3\xa9 int 3\n");
    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = linesOf(run.out);
    for (const std::string& line : lines) {
        EXPECT_TRUE(sp::isUtf8(line)) << line;
        EXPECT_NO_THROW(Json::parse(line)) << line;
    }
    // Looks for a line anywhere, since the launch prints its own lines first.
    const auto has = [&](const std::string& wanted) {
        return std::find(lines.begin(), lines.end(), wanted) != lines.end();
    };
    EXPECT_TRUE(has(
        R"({"t":0.000,"ev":"log","priority":"info","tag":"test","text":"key \ufffd\ufffd\ufffd"})"));
    EXPECT_TRUE(has(R"({"t":0.000,"ev":"log","priority":"info","tag":"test","text":"key café"})"));
    EXPECT_TRUE(has(
        R"({"t":0.000,"ev":"log","priority":"info","tag":"test","text":"key \ufffd\ufffd\ufffd\u0001"})"));
    EXPECT_TRUE(has(R"({"t":0.000,"ev":"store","key":"café","type":"int","value":3})"));
}

/// A screenshooter whose file cannot be written.
struct FullDiskScreenshooter final : sp::Screenshooter {
    // Reports failure in the way the runner expects: false, with the reason in error.
    bool capture(sp::Director&, const std::string&, std::string& error) override {
        error = "No space left on device";
        return false;
    }
};

TEST(ScriptRunnerTest, AScreenshotThatCannotBeWrittenIsLoggedNotReported) {
    TestEngine t(testing::TempDir());
    TestApplication app(t.engine, true);
    // Declared before the runner, which gets its address, so it outlives the runner.
    FullDiskScreenshooter shooter;
    sp::ScriptRunner runner({t.engine, app, t.log, t.store, t.platform, &shooter, {}});
    std::istringstream in("screenshot shot.png\nset after int 1\n");
    std::ostringstream err;
    // A full disk is not a mistake in the script: the status stays 0, the error goes to the log
    // and the next line runs.
    EXPECT_EQ(runner.run(in, err), 0);
    EXPECT_EQ(err.str(), "");
    const std::string out = t.out.str();
    // The event is searched with its "ev" key, because the word screenshot also appears as the tag
    // of the log line.
    EXPECT_EQ(out.find("\"ev\":\"screenshot\""), std::string::npos);
    EXPECT_NE(
        out.find(
            R"("ev":"log","priority":"error","tag":"screenshot","text":"cannot write \"shot.png\": No space left on device")"),
        std::string::npos)
        << out;
    EXPECT_NE(out.find("\"after\""), std::string::npos);
}

// Found by the fuzzer: a line of a vertical tab passed the blank test but held no word.
TEST(ScriptRunnerTest, ALineOfOtherBlanksIsBlank) {
    const ScriptRun run = runScript("\v\n\f \n \t\v\r\n\v# a comment\nwait 0.1\n");
    EXPECT_EQ(run.status, 0) << run.err;
    // Reaching 0.100 shows that the wait after the odd blanks ran. The comment behind a vertical
    // tab is skipped as well.
    EXPECT_NE(run.out.find(R"({"t":0.100,"ev":"exit","status":0})"), std::string::npos);
}

TEST(ScriptRunnerTest, AFrameLimitEndsTheRunAsQuitDoes) {
    TestEngine t(testing::TempDir());
    TestApplication app(t.engine, true);
    // The last value is the frame limit. The wait uses 6 of the 10 frames, so the drag is cut
    // after 4 of its 100 steps, and 10 / 60 s prints as 0.167.
    sp::ScriptRunner runner({t.engine, app, t.log, t.store, t.platform, nullptr, {}, nullptr, 10});
    std::istringstream in("wait 0.1\ndrag 0 0 9 9 100\nset after int 1\n");
    std::ostringstream err;
    EXPECT_EQ(runner.run(in, err), 0);
    EXPECT_EQ(t.engine.director().frame(), 10u);
    EXPECT_EQ(t.out.str().find("\"after\""), std::string::npos);
    EXPECT_NE(t.out.str().find(R"({"t":0.167,"ev":"exit","status":0})"), std::string::npos);
}

TEST(ScriptRunnerTest, AGameThatCannotStartGivesStatusOne) {
    const ScriptRun run = runScript("wait 1\n", false);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "sugarplum: the game could not start\n");
    // Not even an exit event is printed, since the script never began.
    EXPECT_EQ(run.out, "");
}

/// Launches by logging what it starts from: its first random number and the stored coins.
class StartingPointApp final : public sp::Application {
public:
    explicit StartingPointApp(sp::Engine& engine) : m_engine(engine) {}
    bool applicationDidFinishLaunching() override {
        // The launch is the moment under test, so both values are read here: a seed or a stored
        // value applied later would not show in this line.
        m_engine.platform().log(sp::LogPriority::Info, "launch",
                                std::to_string(m_engine.platform().randomInt()) + " " +
                                    std::to_string(m_engine.store().getInt("coins", 0)));
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}

private:
    sp::Engine& m_engine;
};

ScriptRun runFromStartingPoint(const std::string& script) {
    TestEngine t;
    StartingPointApp app(t.engine);
    // Unlike runScript, this also hands over t.memoryStore, the engine's store that a script's
    // starting point fills.
    sp::ScriptRunner runner(
        {t.engine, app, t.log, t.store, t.platform, nullptr, {}, &t.memoryStore});
    std::istringstream in(script);
    std::ostringstream err;
    const int status = runner.run(in, err);
    return {status, t.out.str(), err.str()};
}

TEST(ScriptRunnerTest, ASeedLineSeedsAndFillsTheStoreBeforeTheLaunchQuietly) {
    // A second generator with the same seed gives the expected number. It matches only if nothing
    // draws from the engine's generator before the launch does.
    const std::string seven = std::to_string(sp::UniformRandom(7).next());
    // The comment does not stop seed from counting as the first command, and the blank line does
    // not end the starting point; the wait does. The two sets above it print no store event, while
    // the one after it does, at 1.000.
    const ScriptRun recorded =
        runFromStartingPoint("# recorded\nseed 7\nset coins int 40\nset f float 0.5\n\nwait 1\n"
                             "set coins int 41\n");
    ASSERT_EQ(recorded.status, 0) << recorded.err;
    EXPECT_EQ(linesOf(recorded.out),
              (std::vector<std::string>{
                  R"({"t":0.000,"ev":"log","priority":"info","tag":"launch","text":")" + seven +
                      R"( 40"})",
                  R"({"t":1.000,"ev":"store","key":"coins","type":"int","value":41})",
                  R"({"t":1.000,"ev":"exit","status":0})"}));
    // Only a first line holds the launch back: without it `set` runs after the launch, as ever.
    const ScriptRun plain = runFromStartingPoint("set coins int 40\n");
    // Without a seed line the generator starts from 1, and the coins are still 0 when the launch
    // reads them.
    EXPECT_EQ(linesOf(plain.out).front(),
              R"({"t":0.000,"ev":"log","priority":"info","tag":"launch","text":")" +
                  std::to_string(sp::UniformRandom(1).next()) + R"( 0"})");
    // A script of nothing but its starting point still launches.
    EXPECT_EQ(linesOf(runFromStartingPoint("seed 7\nset coins int 3\n").out).size(), 2u);

    struct Case {
        const char* script;
        const char* error;
    };
    // The seed is an unsigned 32-bit number, so 4294967296 is one too many. Bad lines inside the
    // starting point are reported by number like any other.
    const Case bad[] = {
        {"seed\n", "script:1: usage: seed N (a whole number from 0 to 4294967295)"},
        {"seed -1\n", "script:1: usage: seed N (a whole number from 0 to 4294967295)"},
        {"seed 4294967296\n", "script:1: usage: seed N (a whole number from 0 to 4294967295)"},
        {"seed 1\nset coins int many\n", "script:2: not a 32-bit int: \"many\""},
        {"seed 1\nset coins\n", "script:2: usage: set KEY int|float|bool VALUE"},
        {"wait 1\nseed 3\n", "script:2: seed goes before any other command"},
        {"seed 1\nwait 1\nseed 3\n", "script:3: seed goes before any other command"},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.script);
        const ScriptRun run = runFromStartingPoint(c.script);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, std::string("sugarplum: ") + c.error + "\n");
    }
}

TEST(ScriptRunnerTest, WaitRoundsToTheNearestFrame) {
    EXPECT_EQ(sp::ScriptRunner::framesFor(3.0), 180);
    // 0.0083 * 60 = 0.498 goes down to no frame, and 0.0084 * 60 = 0.504 goes up to one.
    EXPECT_EQ(sp::ScriptRunner::framesFor(0.0083), 0);
    EXPECT_EQ(sp::ScriptRunner::framesFor(0.0084), 1);
    // Rounding, where truncation could lose a frame, keeps a decimal time with no exact binary
    // form on its intended count.
    EXPECT_EQ(sp::ScriptRunner::framesFor(1.6), 96);
}

} // namespace
} // namespace sptest
