#pragma once

#include "events/EventLog.h"
#include "events/RecordingServices.h"
#include "services/ImageHeaderLoader.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

namespace sp {

class Application;
class Engine;
class Screenshooter;
class SettingsStore;
class StoreLock;
class TextMeasurer;

struct HeadlessOptions {
    std::uint32_t seed = 1;
    /// A settings store file; empty: a new store in memory (nothing persists).
    std::string storePath;
    std::string assetsDir;
    /// See ScriptHost::frameLimit; 0: none.
    long long frameLimit = 0;
    /// The locale the game takes for the system's.
    std::string locale = "en";
};

/// One headless run of a game: the engine over recording services on a virtual clock, its
/// events printed to `out`. The binary's --headless mode and the tests share it.
class HeadlessSession {
public:
    using StartUp = std::function<std::unique_ptr<Application>(Engine&)>;
    using ScreenshooterFactory = std::function<std::unique_ptr<Screenshooter>(Engine&)>;

    HeadlessSession(std::ostream& out, const HeadlessOptions& options,
                    std::unique_ptr<TextMeasurer> text, const StartUp& startUp,
                    const ScreenshooterFactory& screenshooter);
    ~HeadlessSession();

    /// Runs `script`; see ScriptRunner::run. `afterLaunch` runs right after the launch. A store
    /// that another game holds is not touched: its message goes to `err`, and the status is 1.
    int run(std::istream& script, std::ostream& err, std::function<void()> afterLaunch = {});
    Engine& engine() { return *m_engine; }

private:
    std::unique_ptr<StoreLock> m_lock;
    EventLog m_events;
    RecordingPlatform m_platform;
    RecordingAudio m_audio;
    std::unique_ptr<SettingsStore> m_rawStore;
    std::unique_ptr<RecordingStore> m_store;
    ImageHeaderLoader m_images;
    std::unique_ptr<TextMeasurer> m_text;
    RecordingDirectorObserver m_observer;
    std::unique_ptr<Engine> m_engine;
    std::unique_ptr<Application> m_app;
    std::unique_ptr<Screenshooter> m_screenshooter;
    long long m_frameLimit;
};

} // namespace sp
