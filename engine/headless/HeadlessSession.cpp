/*
 * Builds a game over recording services and plays a script against it. When the store's lock is
 * refused, the constructor stops before opening the store, and m_engine and m_app stay null; run()
 * therefore tests the refusal before it touches them.
 */
#include "headless/HeadlessSession.h"

#include "headless/Screenshooter.h"
#include "headless/ScriptRunner.h"
#include "runtime/Application.h"
#include "runtime/Engine.h"
#include "services/MemorySettingsStore.h"
#include "services/SqliteSettingsStore.h"
#include "services/StoreLock.h"
#include "services/TextMeasurer.h"

namespace sp {

// The event clock reads 0 until the engine exists, as the services that log through m_events are
// made before it.
HeadlessSession::HeadlessSession(std::ostream& out, const HeadlessOptions& options,
                                 std::unique_ptr<TextMeasurer> text, const StartUp& startUp,
                                 const ScreenshooterFactory& screenshooter)
    : m_lock(options.storePath.empty() ? nullptr : std::make_unique<StoreLock>(options.storePath)),
      m_events(out, [this] { return m_engine ? m_engine->director().time() : 0.0; }),
      m_platform(m_events, options.seed, options.locale), m_audio(m_events),
      m_text(std::move(text)), m_observer(m_events), m_frameLimit(options.frameLimit) {
    if (m_lock && !m_lock->refusal().empty()) {
        return;
    }
    if (options.storePath.empty()) {
        m_rawStore = std::make_unique<MemorySettingsStore>();
    } else {
        m_rawStore = std::make_unique<SqliteSettingsStore>(options.storePath, m_platform);
    }
    // Writes through m_store are logged and passed on to m_rawStore; writes made straight to
    // m_rawStore leave no event.
    m_store = std::make_unique<RecordingStore>(*m_rawStore, m_events);
    m_engine = std::make_unique<Engine>(
        EngineServices{m_audio, *m_store, m_platform, m_images, *m_text}, options.assetsDir);
    m_engine->director().setObserver(&m_observer);
    // The observer is set by now, so scene changes made while the game starts up are recorded too.
    m_app = startUp(*m_engine);
    if (screenshooter) {
        m_screenshooter = screenshooter(*m_engine);
    }
}

HeadlessSession::~HeadlessSession() {
    // The game's scenes go before the services they use.
    m_screenshooter.reset();
    m_app.reset();
    m_engine.reset();
}

int HeadlessSession::run(std::istream& script, std::ostream& err,
                         std::function<void()> afterLaunch) {
    if (m_lock && !m_lock->refusal().empty()) {
        err << "sugarplum: " << m_lock->refusal() << "\n";
        return 1;
    }
    // The raw store serves the `set` lines that come before the launch, which therefore print no
    // store events.
    ScriptRunner runner({*m_engine, *m_app, m_events, *m_store, m_platform, m_screenshooter.get(),
                         std::move(afterLaunch), m_rawStore.get(), m_frameLimit});
    return runner.run(script, err);
}

} // namespace sp
