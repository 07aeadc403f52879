#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace sp {

class Application;
class Engine;
class EventLog;
class RecordingPlatform;
class Screenshooter;
class SettingsStore;

/// What the script runner drives and reads.
struct ScriptHost {
    Engine& engine;
    Application& app;
    EventLog& events;
    /// The store the game writes through (its writes are reported).
    SettingsStore& store;
    RecordingPlatform& platform;
    /// Null where no renderer exists: `screenshot` then fails with a script error.
    Screenshooter* screenshooter = nullptr;
    /// Runs right after the launch, before the first command (tests start a scene there).
    std::function<void()> afterLaunch;
    /// The store under `store`, which the `set` lines before a held-back launch fill without
    /// reporting; null: they go through `store`.
    SettingsStore* launchStore = nullptr;
    /// When above 0, the run ends as on `quit` once this many frames have run: for harnesses
    /// that must finish quickly whatever the script asks.
    long long frameLimit = 0;
};

/// Runs a script of commands on the game (one a line; see the runner's contract): launches
/// the game at time 0, then carries out each command, advancing the virtual clock only through
/// `wait`, `frames` and `drag`. A script that starts with `seed N` (a recorded session) seeds the
/// random source and fills the store from the `set` lines after it before the launch.
class ScriptRunner {
public:
    explicit ScriptRunner(ScriptHost host) : m_host(host) {}

    /// Returns the exit status: 0 at the end of the script, on `quit` or when the game ends
    /// itself; 2 after a script error, reported on `err` as "sugarplum: script:LINE: WHAT",
    /// with nothing run after that line; 1 when the game cannot start.
    int run(std::istream& script, std::ostream& err);

    /// Frames needed for `seconds` of game time, rounded to the nearest whole frame.
    static long long framesFor(double seconds);

private:
    /// Carries out one command; returns an error text, empty on success.
    std::string execute(const std::string& line, bool& quit);
    /// Writes one `set` line's value into `store`; returns an error text, empty on success.
    std::string setValue(const std::vector<std::string>& words, SettingsStore& store);
    bool launch(std::ostream& err);
    void runFrames(long long count);
    bool outOfFrames() const { return m_host.frameLimit > 0 && m_framesRun >= m_host.frameLimit; }

    ScriptHost m_host;
    long long m_framesRun = 0;
};

} // namespace sp
