/*
 * Builds the engine over recording services that log to one string stream, which events() parses
 * afresh on each call. The engine holds on to services owned by the harness, so they are set up
 * before it and outlive it.
 */
#include "game/support/Harness.h"

#include "sdl/Backend.h"

#include <cmath>

namespace sptest {

// The log's clock reads 0 until m_engine is assigned, which covers events logged while the engine
// is being constructed.
Harness::Harness(std::uint32_t seed)
    : m_events(m_out, [this] { return m_engine ? m_engine->director().time() : 0.0; }),
      m_platform(m_events, seed), m_audio(m_events), m_store(m_rawStore, m_events),
      m_text(sp::sdl::makeTextMeasurer()),
      m_observer(std::make_unique<sp::RecordingDirectorObserver>(m_events)) {
    m_engine = std::make_unique<sp::Engine>(
        sp::EngineServices{m_audio, m_store, m_platform, m_images, *m_text}, SP_ASSETS_DIR);
    m_engine->director().setObserver(m_observer.get());
}

Harness::~Harness() {
    // Ends the engine while its services and observer still exist.
    m_engine.reset();
}

void Harness::tick(int frames) {
    for (int i = 0; i < frames; ++i) {
        m_engine->director().tick();
    }
}

int Harness::frames(double seconds) {
    // Rounds rather than truncates: 0.51 s is 30.6 frames and gives 31.
    return static_cast<int>(std::lround(seconds * 60.0));
}

std::vector<Json> Harness::events() const {
    std::vector<Json> parsed;
    std::istringstream in(m_out.str());
    for (std::string line; std::getline(in, line);) {
        parsed.push_back(Json::parse(line));
    }
    return parsed;
}

std::vector<Json> Harness::events(const std::string& ev) const {
    std::vector<Json> found;
    for (const Json& e : events()) {
        if (e["ev"].str() == ev) {
            found.push_back(e);
        }
    }
    return found;
}

void Harness::clearEvents() {
    m_out.str("");
    // clear() resets only the stream's state flags; the text was dropped by str("").
    m_out.clear();
}

} // namespace sptest
