/*
 * Plays a script of text commands, one to a line, against a game on a virtual clock. run() reads
 * the lines, decides when to launch the game and hands each command to execute(), which returns an
 * empty string or an error text. Game time passes in runFrames(), which wait, frames and drag
 * call. Touches and keys are offered to the overlays first and reach the game only if not taken.
 * The status is 2 for a script error, 1 if the game cannot start, and otherwise the game's own
 * exit status or 0.
 */
#include "headless/ScriptRunner.h"

#include "base/Utf8.h"
#include "events/EventLog.h"
#include "events/RecordingServices.h"
#include "headless/SceneDump.h"
#include "headless/Screenshooter.h"
#include "platform/InputEvent.h"
#include "runtime/Application.h"
#include "runtime/Engine.h"
#include "scene/Layer.h"
#include "scene/Scene.h"
#include "services/SettingsStore.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <istream>
#include <ostream>
#include <sstream>
#include <vector>

namespace sp {

namespace {

// A day of game time: longer waits are typing mistakes that would run practically forever.
constexpr double kMaxWaitSec = 86400.0;
// 86400 * 60 = 5184000, the number written out in the usage texts below; they must change
// together.
constexpr long long kMaxFrames = static_cast<long long>(kMaxWaitSec) * 60;
// Longer than any command needs; a script without line breaks (a device, a binary) ends here
// instead of filling the memory.
constexpr std::size_t kMaxLineBytes = 4096;

/// `text` quoted for an error message: escaped like an event's text, and only its start.
std::string quoted(std::string_view text) {
    constexpr std::size_t kShown = 40;
    if (text.size() <= kShown) {
        return JsonFields::quote(text);
    }
    return JsonFields::quote(text.substr(0, kShown)) + "...";
}

// Splits at any white space, so blanks at either end or in a row give no empty words.
std::vector<std::string> splitWords(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) {
        words.push_back(w);
    }
    return words;
}

/// A number that a float holds (the type of every coordinate and stored float); empty on
/// success, else the error.
std::string parseNumber(const std::string& s, double& out) {
    const char* end = s.data() + s.size();
    // from_chars ignores the locale and takes no leading blank or plus sign. `ptr` must reach the
    // end, so "12px" is refused.
    auto [ptr, ec] = std::from_chars(s.data(), end, out);
    // An overflow such as "1e999" is let through here to get the range message below. `out` is
    // tested for NaN only after a success, because from_chars leaves it unset on an error.
    if (ptr != end || (ec != std::errc() && ec != std::errc::result_out_of_range) ||
        (ec == std::errc() && std::isnan(out))) {
        return "not a number: " + quoted(s);
    }
    // Catches "inf" too, which from_chars accepts, and doubles beyond a float, such as 1e39
    // against a limit of about 3.4e38.
    if (ec == std::errc::result_out_of_range || !(std::fabs(out) <= FLT_MAX)) {
        return "a number out of range: " + quoted(s);
    }
    return {};
}

// The whole word must be a number that fits: "7.5" stops at the point, and too many digits set
// `ec`, so both are refused.
bool parseInt(const std::string& s, long long& out) {
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// End means that nothing was left to read; TooLong and Failed both make run() stop with status 2.
enum class LineRead { Line, End, TooLong, Failed };

/// Reads one line, without its line break, of at most kMaxLineBytes.
LineRead readLine(std::istream& in, std::string& line) {
    line.clear();
    char ch = 0;
    while (in.get(ch)) {
        if (ch == '\n') {
            return LineRead::Line;
        }
        // Tested before the byte is added, so a line of exactly 4096 bytes passes and one more
        // byte fails.
        if (line.size() == kMaxLineBytes) {
            return LineRead::TooLong;
        }
        line.push_back(ch);
    }
    // bad() marks a real read error; a plain end of input sets other flags.
    if (in.bad()) {
        return LineRead::Failed;
    }
    // A last line without a line break still counts as a line.
    return line.empty() ? LineRead::End : LineRead::Line;
}

/// The text after the first `words` words of `line`, without the separating blanks.
std::string restAfter(const std::string& line, int words) {
    // Steps over one word and the blanks after it in each round and keeps the rest as written: one
    // word off "reward a  b" leaves "a  b" with both spaces.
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

// Rounds to the nearest frame at 60 a second: 0.5 gives 30, 0.01 gives 1 and 0.005 gives none.
long long ScriptRunner::framesFor(double seconds) {
    return std::llround(seconds * 60.0);
}

void ScriptRunner::runFrames(long long count) {
    Director& director = m_host.engine.director();
    Overlays& overlays = m_host.engine.overlays();
    // The exit status and the frame limit are asked before every frame, so a long wait ends as
    // soon as the game does.
    for (long long i = 0; i < count && !m_host.platform.exitStatus() && !outOfFrames(); ++i) {
        // Overlays move on before they are asked whether they hold the game, so one that lets go
        // in this frame lets the game tick in it too.
        overlays.advance(director.animationInterval());
        // As in the window: the game holds still under an overlay (the goodnight card).
        if (!overlays.holdsGame()) {
            director.tick();
        }
        // Held frames count as well, so the limit also ends a run in which an overlay never lets
        // go.
        ++m_framesRun;
    }
}

namespace {

/// Input an overlay shown over the game takes before the game sees it.
bool overlayTakes(Engine& engine, InputEvent::Kind kind, Vec2 point = {}, std::string key = {}) {
    return engine.overlays().take({kind, point, std::move(key)});
}

} // namespace

// Stores one typed value and returns an empty string or the error. `w` must hold four words, which
// both callers check: the command, the key, the type and the value.
std::string ScriptRunner::setValue(const std::vector<std::string>& w, SettingsStore& store) {
    const std::string& key = w[1];
    const std::string& type = w[2];
    // Events name the key exactly, and they are UTF-8.
    if (!isUtf8(key)) {
        return "a key must be UTF-8 text: " + quoted(key);
    }
    if (type == "int") {
        long long v = 0;
        // Read as 64 bits and then compared, so 3000000000 is refused instead of wrapping to a
        // negative int.
        if (!parseInt(w[3], v) || v < INT32_MIN || v > INT32_MAX) {
            return "not a 32-bit int: " + quoted(w[3]);
        }
        store.setInt(key, static_cast<int>(v));
    } else if (type == "float") {
        double v = 0;
        if (auto e = parseNumber(w[3], v); !e.empty()) {
            return e;
        }
        // The cast cannot overflow, as parseNumber() refuses anything beyond a float.
        store.setFloat(key, static_cast<float>(v));
    } else if (type == "bool") {
        if (w[3] != "true" && w[3] != "false" && w[3] != "1" && w[3] != "0") {
            return "not a bool (true, false, 1 or 0): " + quoted(w[3]);
        }
        store.setBool(key, w[3] == "true" || w[3] == "1");
    } else {
        return "unknown type " + quoted(type) + " (int, float or bool)";
    }
    return {};
}

// Runs one command. `line` must hold at least one word, since w[0] is read at once; run() skips
// blank lines. Arguments are checked before anything is done, so a command with a usage error has
// no effect.
std::string ScriptRunner::execute(const std::string& line, bool& quit) {
    const std::vector<std::string> w = splitWords(line);
    const std::string& cmd = w[0];
    Engine& engine = m_host.engine;
    // Counts the words after the command and returns the usage text if they are too few or too
    // many.
    auto arity = [&](std::size_t lo, std::size_t hi, const char* usage) -> std::string {
        if (w.size() - 1 < lo || w.size() - 1 > hi) {
            return std::string("usage: ") + usage;
        }
        return {};
    };
    // Reads w[from] onwards without checking the length, so arity() has to come first.
    auto numbers = [&](std::size_t from, std::size_t count,
                       std::vector<double>& out) -> std::string {
        for (std::size_t i = from; i < from + count; ++i) {
            double v = 0;
            if (auto e = parseNumber(w[i], v); !e.empty()) {
                return e;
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
        if (w.size() != 2 || !parseInt(w[1], n) || n < 0 || n > kMaxFrames) {
            return "usage: frames N (a whole number from 0 to 5184000)";
        }
        runFrames(n);
    } else if (cmd == "down" || cmd == "move" || cmd == "up" || cmd == "tap") {
        // The joined usage text is a temporary that lives until arity() has returned its own copy.
        if (auto e = arity(2, 2, (cmd + " X Y").c_str()); !e.empty()) {
            return e;
        }
        std::vector<double> v;
        if (auto e = numbers(1, 2, v); !e.empty()) {
            return e;
        }
        const Touch touch{0, {static_cast<float>(v[0]), static_cast<float>(v[1])}};
        using Kind = InputEvent::Kind;
        // A tap is a down and an up with no frame between them. The overlays are asked separately
        // for each, as the first may change what is shown.
        if ((cmd == "down" || cmd == "tap") && !overlayTakes(engine, Kind::Down, touch.location)) {
            engine.input().touchBegan(touch);
        }
        if (cmd == "move" && !overlayTakes(engine, Kind::Move, touch.location)) {
            engine.input().touchMoved(touch);
        }
        if ((cmd == "up" || cmd == "tap") && !overlayTakes(engine, Kind::Up, touch.location)) {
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
        // Each step runs a frame, so the steps are bounded as `frames` is.
        if (w.size() == 6 && (!parseInt(w[5], steps) || steps < 1 || steps > kMaxFrames)) {
            return "drag STEPS must be a whole number from 1 to 5184000";
        }
        const Vec2 from{static_cast<float>(v[0]), static_cast<float>(v[1])};
        const Vec2 to{static_cast<float>(v[2]), static_cast<float>(v[3])};
        using Kind = InputEvent::Kind;
        if (!overlayTakes(engine, Kind::Down, from)) {
            engine.input().touchBegan({0, from});
        }
        for (long long i = 1; i <= steps && !m_host.platform.exitStatus() && !outOfFrames(); ++i) {
            // Counts from 1, as the down has already reported the start: 4 steps from x = 0 to 100
            // move to 25, 50, 75 and 100.
            const float f = static_cast<float>(i) / static_cast<float>(steps);
            const Vec2 at = from + (to - from) * f;
            if (!overlayTakes(engine, Kind::Move, at)) {
                engine.input().touchMoved({0, at});
            }
            // One frame for each move, so the game can react along the way.
            runFrames(1);
        }
        // Sent at the end point even if the loop stopped early, so the touch does not stay down.
        if (!overlayTakes(engine, Kind::Up, to)) {
            engine.input().touchEnded({0, to});
        }
    } else if (cmd == "back") {
        if (auto e = arity(0, 0, "back"); !e.empty()) {
            return e;
        }
        if (!overlayTakes(engine, InputEvent::Kind::Back)) {
            engine.input().keyReleased({KeyCode::Back, "back"});
        }
    } else if (cmd == "key") {
        if (auto e = arity(1, 1, "key NAME"); !e.empty()) {
            return e;
        }
        if (!overlayTakes(engine, InputEvent::Kind::Key, {}, w[1])) {
            engine.input().keyReleased({KeyCode::Other, w[1]});
        }
    } else if (cmd == "background" || cmd == "foreground") {
        if (auto e = arity(0, 0, cmd.c_str()); !e.empty()) {
            return e;
        }
        // These two go straight to the application; overlays are not asked.
        if (cmd == "background") {
            m_host.app.applicationDidEnterBackground();
        } else {
            m_host.app.applicationWillEnterForeground();
        }
    } else if (cmd == "dump") {
        if (auto e = arity(0, 0, "dump"); !e.empty()) {
            return e;
        }
        // May be null; the dump then has a null class and an empty list of nodes.
        Scene* running = engine.director().runningScene();
        JsonFields f;
        const std::string name = running ? running->layerClassName() : std::string();
        name.empty() ? f.null("class") : f.str("class", name);
        f.boolean("transition", engine.director().isTransitioning());
        f.raw("nodes", running ? dumpNodes(*running) : "[]");
        m_host.events.emit("dump", f);
    } else if (cmd == "seed") {
        // run() handles a `seed` that comes first, so one that gets here is too late: the game has
        // been launched.
        return "seed goes before any other command";
    } else if (cmd == "set") {
        if (auto e = arity(3, 3, "set KEY int|float|bool VALUE"); !e.empty()) {
            return e;
        }
        // After the launch a value goes through m_host.store, unlike the held-back `set` lines,
        // for which run() prefers launchStore.
        return setValue(w, m_host.store);
    } else if (cmd == "get") {
        if (auto e = arity(2, 2, "get KEY int|float|bool"); !e.empty()) {
            return e;
        }
        const std::string& key = w[1];
        const std::string& type = w[2];
        // Events name the key exactly, and they are UTF-8.
        if (!isUtf8(key)) {
            return "a key must be UTF-8 text: " + quoted(key);
        }
        SettingsStore& store = m_host.store;
        JsonFields f;
        f.str("key", key).str("type", type);
        if (type == "int") {
            m_host.events.emit("value", f.integer("value", store.getInt(key, 0)));
        } else if (type == "float") {
            m_host.events.emit("value", f.num("value", store.getFloat(key, 0.0f)));
        } else if (type == "bool") {
            m_host.events.emit("value", f.boolean("value", store.getBool(key, false)));
        } else {
            return "unknown type " + quoted(type) + " (int, float or bool)";
        }
    } else if (cmd == "reward") {
        Scene* running = engine.director().runningScene();
        // Without a running scene or a layer the command does nothing, and that is no error.
        if (Layer* layer = running ? running->layer() : nullptr) {
            // Taken from the line rather than from the words, so that blanks inside the response
            // survive.
            layer->onPlatformResult({{"test_response", restAfter(line, 1)}});
        }
    } else if (cmd == "screenshot") {
        if (auto e = arity(1, 1, "screenshot FILE.png"); !e.empty()) {
            return e;
        }
        if (!m_host.screenshooter) {
            return "screenshot needs a renderer, and this build has none";
        }
        // A file that cannot be written is the machine's fault, not the script's: logged, and
        // the run goes on.
        std::string error;
        if (m_host.screenshooter->capture(engine.director(), w[1], error)) {
            m_host.events.emit("screenshot", JsonFields().str("file", w[1]));
        } else {
            m_host.platform.log(LogPriority::Error, "screenshot",
                                "cannot write " + quoted(w[1]) + ": " + error);
        }
    } else if (cmd == "quit") {
        if (auto e = arity(0, 0, "quit"); !e.empty()) {
            return e;
        }
        // Only a request: run() leaves its loop and ends the application with status 0.
        quit = true;
    } else {
        return "unknown command " + quoted(cmd);
    }
    return {};
}

// Starts the game and then calls the afterLaunch hook, which is skipped when the start fails.
bool ScriptRunner::launch(std::ostream& err) {
    if (!m_host.app.applicationDidFinishLaunching()) {
        err << "sugarplum: the game could not start\n";
        return false;
    }
    if (m_host.afterLaunch) {
        m_host.afterLaunch();
    }
    return true;
}

int ScriptRunner::run(std::istream& script, std::ostream& err) {
    // A script that starts with `seed` holds the launch back until its first command other than
    // `set`: those lines are what the store held when a recorded session began.
    enum class Stage { First, HeldBack, Launched } stage = Stage::First;
    std::string line;
    // Blank lines and comments are counted too, so an error names the line as it stands in the
    // script.
    for (long long number = 1;; ++number) {
        const LineRead read = readLine(script, line);
        if (read == LineRead::End) {
            break;
        }
        if (read != LineRead::Line) {
            err << "sugarplum: script:" << number << ": "
                << (read == LineRead::TooLong
                        ? "a line longer than " + std::to_string(kMaxLineBytes) + " bytes"
                        : std::string("the script cannot be read"))
                << "\n";
            return 2;
        }
        // Takes off what is left of a Windows line break, which restAfter() would otherwise keep
        // in a response.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // Blank as the words are split: a line of vertical tabs or form feeds holds no command.
        const std::vector<std::string> words = splitWords(line);
        // A line is a comment when its first word begins with '#'; after a command the sign has no
        // such meaning.
        if (words.empty() || words[0][0] == '#') {
            continue;
        }
        if (stage != Stage::Launched) {
            std::string error;
            const std::vector<std::string>& w = words;
            if (stage == Stage::First && w[0] == "seed") {
                long long seed = 0;
                if (w.size() != 2 || !parseInt(w[1], seed) || seed < 0 || seed > UINT32_MAX) {
                    error = "usage: seed N (a whole number from 0 to 4294967295)";
                } else {
                    // Done before the launch, so that whatever the game draws while it starts
                    // already follows the seed.
                    m_host.platform.reseed(static_cast<std::uint32_t>(seed));
                    stage = Stage::HeldBack;
                    continue;
                }
            } else if (stage == Stage::HeldBack && w[0] == "set") {
                // execute() and its arity check are not used before the launch, so the words are
                // counted here.
                error = w.size() != 4
                            ? "usage: set KEY int|float|bool VALUE"
                            : setValue(w, m_host.launchStore ? *m_host.launchStore : m_host.store);
                if (error.empty()) {
                    continue;
                }
            }
            if (!error.empty()) {
                err << "sugarplum: script:" << number << ": " << error << "\n";
                return 2;
            }
            // Any other command launches the game and then runs below as the first one. A second
            // `seed` does so too and is refused by execute().
            if (!launch(err)) {
                return 1;
            }
            stage = Stage::Launched;
        }
        bool quit = false;
        const std::string error = execute(line, quit);
        if (!error.empty()) {
            err << "sugarplum: script:" << number << ": " << error << "\n";
            return 2;
        }
        // Asked after the error, so a bad command gives status 2 even if the game has ended.
        if (auto status = m_host.platform.exitStatus()) {
            return *status;
        }
        if (quit || outOfFrames()) {
            break;
        }
    }
    // An empty script, or one of only `seed` and `set` lines, still launches the game once.
    if (stage != Stage::Launched && !launch(err)) {
        return 1;
    }
    m_host.platform.endApplication(0);
    return 0;
}

} // namespace sp
