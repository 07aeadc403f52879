#include "headless/ScriptRunner.h"

#include "headless/EventLog.h"
#include "headless/RecordingServices.h"
#include "headless/SceneDump.h"
#include "headless/Screenshooter.h"
#include "runtime/Application.h"
#include "runtime/Engine.h"
#include "scene/Layer.h"
#include "scene/Scene.h"
#include "services/SettingsStore.h"

#include <charconv>
#include <cmath>
#include <istream>
#include <ostream>
#include <sstream>
#include <vector>

namespace sp {

namespace {

// A day of game time: longer waits are typing mistakes that would run practically forever.
constexpr double kMaxWaitSec = 86400.0;

std::vector<std::string> splitWords(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) {
        words.push_back(w);
    }
    return words;
}

bool parseNumber(const std::string& s, double& out) {
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

bool parseInt(const std::string& s, long long& out) {
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && ptr == end;
}

/// The text after the first `words` words of `line`, without the separating blanks.
std::string restAfter(const std::string& line, int words) {
    std::size_t pos = line.find_first_not_of(" \t");
    for (int i = 0; i < words && pos != std::string::npos; ++i) {
        pos = line.find_first_of(" \t", pos);
        if (pos != std::string::npos) {
            pos = line.find_first_not_of(" \t", pos);
        }
    }
    return pos == std::string::npos ? std::string() : line.substr(pos);
}

} // namespace

long long ScriptRunner::framesFor(double seconds) {
    return std::llround(seconds * 60.0);
}

void ScriptRunner::runFrames(long long count) {
    Director& director = m_host.engine.director();
    for (long long i = 0; i < count && !m_host.platform.exitStatus(); ++i) {
        director.tick();
    }
}

std::string ScriptRunner::execute(const std::string& line, bool& quit) {
    const std::vector<std::string> w = splitWords(line);
    const std::string& cmd = w[0];
    Engine& engine = m_host.engine;
    auto arity = [&](std::size_t lo, std::size_t hi, const char* usage) -> std::string {
        if (w.size() - 1 < lo || w.size() - 1 > hi) {
            return std::string("usage: ") + usage;
        }
        return {};
    };
    auto numbers = [&](std::size_t from, std::size_t count,
                       std::vector<double>& out) -> std::string {
        for (std::size_t i = from; i < from + count; ++i) {
            double v = 0;
            if (!parseNumber(w[i], v)) {
                return "not a number: \"" + w[i] + "\"";
            }
            out.push_back(v);
        }
        return {};
    };

    if (cmd == "wait") {
        if (auto e = arity(1, 1, "wait SECONDS"); !e.empty()) {
            return e;
        }
        std::vector<double> v;
        if (auto e = numbers(1, 1, v); !e.empty()) {
            return e;
        }
        if (v[0] < 0 || v[0] > kMaxWaitSec) {
            return "wait takes a time from 0 to 86400 seconds";
        }
        runFrames(framesFor(v[0]));
    } else if (cmd == "frames") {
        long long n = 0;
        if (w.size() != 2 || !parseInt(w[1], n) || n < 0 || n > framesFor(kMaxWaitSec)) {
            return "usage: frames N (a whole number from 0 to 5184000)";
        }
        runFrames(n);
    } else if (cmd == "down" || cmd == "move" || cmd == "up" || cmd == "tap") {
        if (auto e = arity(2, 2, (cmd + " X Y").c_str()); !e.empty()) {
            return e;
        }
        std::vector<double> v;
        if (auto e = numbers(1, 2, v); !e.empty()) {
            return e;
        }
        const Touch touch{0, {static_cast<float>(v[0]), static_cast<float>(v[1])}};
        if (cmd == "down" || cmd == "tap") {
            engine.input().touchBegan(touch);
        }
        if (cmd == "move") {
            engine.input().touchMoved(touch);
        }
        if (cmd == "up" || cmd == "tap") {
            engine.input().touchEnded(touch);
        }
    } else if (cmd == "drag") {
        if (auto e = arity(4, 5, "drag X1 Y1 X2 Y2 [STEPS]"); !e.empty()) {
            return e;
        }
        std::vector<double> v;
        if (auto e = numbers(1, 4, v); !e.empty()) {
            return e;
        }
        long long steps = 10;
        if (w.size() == 6 && (!parseInt(w[5], steps) || steps < 1)) {
            return "drag STEPS must be a whole number, 1 or more";
        }
        const Vec2 from{static_cast<float>(v[0]), static_cast<float>(v[1])};
        const Vec2 to{static_cast<float>(v[2]), static_cast<float>(v[3])};
        engine.input().touchBegan({0, from});
        for (long long i = 1; i <= steps && !m_host.platform.exitStatus(); ++i) {
            const float f = static_cast<float>(i) / static_cast<float>(steps);
            engine.input().touchMoved({0, from + (to - from) * f});
            runFrames(1);
        }
        engine.input().touchEnded({0, to});
    } else if (cmd == "back") {
        if (auto e = arity(0, 0, "back"); !e.empty()) {
            return e;
        }
        engine.input().keyReleased({KeyCode::Back, "back"});
    } else if (cmd == "key") {
        if (auto e = arity(1, 1, "key NAME"); !e.empty()) {
            return e;
        }
        engine.input().keyReleased({KeyCode::Other, w[1]});
    } else if (cmd == "background" || cmd == "foreground") {
        if (auto e = arity(0, 0, cmd.c_str()); !e.empty()) {
            return e;
        }
        if (cmd == "background") {
            m_host.app.applicationDidEnterBackground();
        } else {
            m_host.app.applicationWillEnterForeground();
        }
    } else if (cmd == "dump") {
        if (auto e = arity(0, 0, "dump"); !e.empty()) {
            return e;
        }
        Scene* running = engine.director().runningScene();
        JsonFields f;
        const std::string name = running ? running->layerClassName() : std::string();
        name.empty() ? f.null("class") : f.str("class", name);
        f.boolean("transition", engine.director().isTransitioning());
        f.raw("nodes", running ? dumpNodes(*running) : "[]");
        m_host.events.emit("dump", f);
    } else if (cmd == "get" || cmd == "set") {
        const bool isSet = cmd == "set";
        if (auto e = isSet ? arity(3, 3, "set KEY int|float|bool VALUE")
                           : arity(2, 2, "get KEY int|float|bool");
            !e.empty()) {
            return e;
        }
        const std::string& key = w[1];
        const std::string& type = w[2];
        SettingsStore& store = m_host.store;
        JsonFields f;
        f.str("key", key).str("type", type);
        if (type == "int") {
            long long v = 0;
            if (isSet) {
                if (!parseInt(w[3], v) || v < INT32_MIN || v > INT32_MAX) {
                    return "not a 32-bit int: \"" + w[3] + "\"";
                }
                store.setInt(key, static_cast<int>(v));
            } else {
                m_host.events.emit("value", f.integer("value", store.getInt(key, 0)));
            }
        } else if (type == "float") {
            double v = 0;
            if (isSet) {
                if (!parseNumber(w[3], v)) {
                    return "not a number: \"" + w[3] + "\"";
                }
                store.setFloat(key, static_cast<float>(v));
            } else {
                m_host.events.emit("value", f.num("value", store.getFloat(key, 0.0f)));
            }
        } else if (type == "bool") {
            if (isSet) {
                if (w[3] != "true" && w[3] != "false" && w[3] != "1" && w[3] != "0") {
                    return "not a bool (true, false, 1 or 0): \"" + w[3] + "\"";
                }
                store.setBool(key, w[3] == "true" || w[3] == "1");
            } else {
                m_host.events.emit("value", f.boolean("value", store.getBool(key, false)));
            }
        } else {
            return "unknown type \"" + type + "\" (int, float or bool)";
        }
    } else if (cmd == "reward") {
        Scene* running = engine.director().runningScene();
        if (Layer* layer = running ? running->layer() : nullptr) {
            layer->onPlatformResult({{"test_response", restAfter(line, 1)}});
        }
    } else if (cmd == "screenshot") {
        if (auto e = arity(1, 1, "screenshot FILE.png"); !e.empty()) {
            return e;
        }
        if (!m_host.screenshooter) {
            return "screenshot needs a renderer, and this build has none";
        }
        std::string error;
        if (!m_host.screenshooter->capture(engine.director(), w[1], error)) {
            return "screenshot " + w[1] + ": " + error;
        }
        m_host.events.emit("screenshot", JsonFields().str("file", w[1]));
    } else if (cmd == "quit") {
        if (auto e = arity(0, 0, "quit"); !e.empty()) {
            return e;
        }
        quit = true;
    } else {
        return "unknown command \"" + cmd + "\"";
    }
    return {};
}

int ScriptRunner::run(std::istream& script, std::ostream& err) {
    if (!m_host.app.applicationDidFinishLaunching()) {
        err << "sugarplum: the game could not start\n";
        return 1;
    }
    if (m_host.afterLaunch) {
        m_host.afterLaunch();
    }
    std::string line;
    for (int number = 1; std::getline(script, line); ++number) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') {
            continue;
        }
        bool quit = false;
        const std::string error = execute(line, quit);
        if (!error.empty()) {
            err << "sugarplum: script:" << number << ": " << error << "\n";
            return 2;
        }
        if (auto status = m_host.platform.exitStatus()) {
            return *status;
        }
        if (quit) {
            break;
        }
    }
    m_host.platform.endApplication(0);
    return 0;
}

} // namespace sp
