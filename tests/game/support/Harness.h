#pragma once

#include "events/EventLog.h"
#include "events/RecordingServices.h"
#include "runtime/Engine.h"
#include "services/ImageHeaderLoader.h"
#include "services/MemorySettingsStore.h"
#include "services/TextMeasurer.h"
#include "support/Json.h"

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace sptest {

/// The real engine over the built assets, with recording services, driven frame by frame from
/// a test: for pieces of the game that are tested apart from a whole scene flow.
class Harness {
public:
    explicit Harness(std::uint32_t seed = 1);
    ~Harness();

    sp::Engine& engine() { return *m_engine; }
    sp::SettingsStore& store() { return m_store; }
    /// Runs `frames` frames of 1/60 s.
    void tick(int frames = 1);
    /// Frames for `seconds`, rounded to the nearest frame.
    static int frames(double seconds);
    /// The events printed so far, parsed.
    std::vector<Json> events() const;
    /// Events of kind `ev` printed so far.
    std::vector<Json> events(const std::string& ev) const;
    /// Forgets the events printed so far.
    void clearEvents();

private:
    std::ostringstream m_out;
    sp::EventLog m_events;
    sp::RecordingPlatform m_platform;
    sp::RecordingAudio m_audio;
    sp::MemorySettingsStore m_rawStore;
    sp::RecordingStore m_store;
    sp::ImageHeaderLoader m_images;
    std::unique_ptr<sp::TextMeasurer> m_text;
    std::unique_ptr<sp::RecordingDirectorObserver> m_observer;
    std::unique_ptr<sp::Engine> m_engine;
};

} // namespace sptest
