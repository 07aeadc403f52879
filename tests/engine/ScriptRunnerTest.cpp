#include "engine/support/TestEngine.h"

#include "action/Actions.h"
#include "headless/ScriptRunner.h"
#include "runtime/Application.h"
#include "scene/Label.h"
#include "scene/Menu.h"
#include "scene/ParticleSystem.h"
#include "scene/Sprite.h"
#include "services/AudioEngine.h"
#include "services/Platform.h"

#include <gtest/gtest.h>

#include <unistd.h>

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
    explicit SecondLayer(sp::Engine& engine) : Layer(engine) { setKeyboardEnabled(true); }
    const char* className() const override { return "Second"; }
    void onPlatformResult(const std::map<std::string, std::string>& result) override {
        engine().platform().sendMessage("reward " + result.at("test_response"));
    }
    void onKeyReleased(const sp::KeyEvent& key) override {
        if (key.code == sp::KeyCode::Back) {
            engine().director().end();
        }
    }
};

/// The first screen: one node of each kind, a looping action, a touch listener under a menu
/// whose button writes the store, sends a message and a link, and fades to the second screen.
class FirstLayer final : public sp::Layer {
public:
    explicit FirstLayer(sp::Engine& engine) : Layer(engine) {
        setKeyboardEnabled(true);
        auto* sprite = addChild(sp::Sprite::create(engine, "star.png"), 1);
        sprite->setPosition({100, 100});
        sprite->runAction(act::repeatForever(
            act::sequence(act::moveBy(0.5, {10, 0}), act::moveBy(0.5, {-10, 0}))));
        auto* menu = addChild(sp::Menu::create(engine), 2);
        menu->addButton(sp::MenuButton::create(
            engine, {"go.png", "go_on.png", {548, 320}, [&engine](sp::MenuButton*) {
                         engine.audio().playEffect("click.mp3");
                         engine.store().setInt("coins", 5);
                         engine.platform().sendMessage("hello");
                         engine.platform().openUrl("https://example.org/a?b=1");
                         auto scene = sp::Scene::create(engine);
                         scene->addChild(std::make_unique<SecondLayer>(engine));
                         engine.director().replaceScene(std::move(scene), 1.0);
                     }}));
        auto* label = addChild(sp::Label::create(engine, {"Hi \"you\"", "Arial", 20, {}}));
        label->setPosition({548, 600});
        auto* effect = addChild(sp::ParticleSystem::create(engine, "sparkle.plist"));
        effect->setPosition({300, 300});
        effect->resetSystem();

        sp::TouchListener touches;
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
            return false;
        }
        m_engine.platform().startAdsClient();
        auto scene = sp::Scene::create(m_engine);
        scene->addChild(std::make_unique<FirstLayer>(m_engine));
        m_engine.director().runWithScene(std::move(scene));
        m_engine.audio().playBackgroundMusic("music.mp3");
        return true;
    }
    void applicationDidEnterBackground() override {
        m_engine.director().stopAnimation();
        m_engine.audio().stopBackgroundMusic();
    }
    void applicationWillEnterForeground() override {
        m_engine.director().startAnimation();
        m_engine.audio().playBackgroundMusic("music.mp3", false);
    }

private:
    sp::Engine& m_engine;
    bool m_launches;
};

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
    std::ofstream(dir / "sparkle.plist")
        << "<plist><dict><key>maxParticles</key><integer>5</integer>"
           "<key>particleLifespan</key><real>0.5</real><key>duration</key><real>2</real>"
           "<key>textureFileName</key><string>dot.png</string></dict></plist>";
    TestEngine t(dir.string());
    t.images.sizes = {{"star.png", {40, 40}}, {"go.png", {200, 80}}, {"go_on.png", {200, 80}}};
    TestApplication app(t.engine, launches);
    sp::ScriptRunner runner({t.engine, app, t.log, t.store, t.platform, nullptr, {}});
    std::istringstream in(script);
    std::ostringstream err;
    const int status = runner.run(in, err);
    return {status, t.out.str(), err.str()};
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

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
        EXPECT_NO_THROW(Json::parse(line)) << line;
    }
}

TEST(ScriptRunnerTest, TheSameScriptGivesByteIdenticalOutput) {
    const ScriptRun first = runScript(kScript);
    const ScriptRun second = runScript(kScript);
    EXPECT_EQ(first.out, second.out);
    EXPECT_FALSE(first.out.empty());
}

TEST(ScriptRunnerTest, QuitEndsTheRunAndNothingAfterItRuns) {
    const ScriptRun run = runScript("wait 0.1\nquit\nset never int 1\n");
    EXPECT_EQ(run.status, 0);
    const auto lines = linesOf(run.out);
    EXPECT_EQ(lines.back(), R"({"t":0.100,"ev":"exit","status":0})");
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
        {"drag 0 0 1 1 0", "drag STEPS must be a whole number, 1 or more"},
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
        const ScriptRun run =
            runScript(std::string("# first\n\nwait 0.5\n") + c.line + "\nset after int 1\n");
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, std::string("sugarplum: script:4: ") + c.error + "\n");
        EXPECT_EQ(run.out.find("after"), std::string::npos) << "nothing after the line runs";
        EXPECT_EQ(linesOf(run.out).size(), 4u) << "only the launch printed, no exit";
    }
}

TEST(ScriptRunnerTest, AGameThatCannotStartGivesStatusOne) {
    const ScriptRun run = runScript("wait 1\n", false);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "sugarplum: the game could not start\n");
    EXPECT_EQ(run.out, "");
}

TEST(ScriptRunnerTest, WaitRoundsToTheNearestFrame) {
    EXPECT_EQ(sp::ScriptRunner::framesFor(3.0), 180);
    EXPECT_EQ(sp::ScriptRunner::framesFor(0.0083), 0);
    EXPECT_EQ(sp::ScriptRunner::framesFor(0.0084), 1);
    EXPECT_EQ(sp::ScriptRunner::framesFor(1.6), 96);
}

} // namespace
} // namespace sptest
