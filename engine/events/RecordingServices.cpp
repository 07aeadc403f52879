/*
 * Plays the game's services by turning their calls into events on a shared `EventLog`, which is
 * held by reference and must outlive them. Sounds, links and messages go no further than their
 * event; `RecordingStore` instead hands each batch to the store it wraps and reports afterwards.
 */
#include "events/RecordingServices.h"

namespace sp {

namespace {
// An empty name is written as null, not as an empty string. Returns `f` itself, so more fields can
// be chained on.
JsonFields& className(JsonFields& f, const std::string& name) {
    return name.empty() ? f.null("class") : f.str("class", name);
}
} // namespace

// Only the file and the loop flag reach the event; pitch, pan, gain and sound class are dropped.
void RecordingAudio::startEffect(const std::string& file, bool loop, float, float, float,
                                 SoundClass) {
    m_events.emit("sound", JsonFields().str("file", file).boolean("loop", loop));
}

void RecordingAudio::stopEffects() {
    m_events.emit("stop_effects");
}

void RecordingAudio::startMusic(const std::string& file, bool loop) {
    m_events.emit("music", JsonFields().str("file", file).boolean("loop", loop));
}

void RecordingAudio::stopMusic() {
    m_events.emit("music_stop");
}

void RecordingAudio::classGainChanged(SoundClass soundClass, float gain) {
    m_events.emit("volume", JsonFields().str("class", toString(soundClass)).num("gain", gain));
}

void RecordingPlatform::log(LogPriority priority, std::string_view tag, std::string_view text) {
    m_events.emit(
        "log", JsonFields().str("priority", toString(priority)).str("tag", tag).str("text", text));
}

void RecordingPlatform::openUrl(const std::string& url) {
    m_events.emit("url", JsonFields().str("url", url));
}

void RecordingPlatform::startAdsClient() {
    m_events.emit("ads_start");
}

void RecordingPlatform::sendMessage(const std::string& text) {
    m_events.emit("message", JsonFields().str("text", text));
}

void RecordingPlatform::endApplication(int status) {
    // The first status stands: after a call with 0, a call with 1 neither changes it nor prints a
    // second exit event.
    if (!m_exitStatus) {
        m_exitStatus = status;
        m_events.emit("exit", JsonFields().integer("status", status));
    }
}

bool RecordingStore::commit(const SettingsBatch& batch) {
    // The inner store goes first, so a store event in the output means the value is durable.
    const bool durable = m_inner.commit(batch);
    if (!durable) {
        return false;
    }
    for (const StoredValue& entry : batch.values()) {
        JsonFields fields;
        fields.str("key", entry.key);
        if (const int* i = std::get_if<int>(&entry.value)) {
            fields.str("type", "int").integer("value", *i);
        } else if (const float* f = std::get_if<float>(&entry.value)) {
            fields.str("type", "float").num("value", *f);
        } else {
            // What is left is taken to be a bool; `std::get` throws on another type, so a new
            // value type needs its own branch above.
            fields.str("type", "bool").boolean("value", std::get<bool>(entry.value));
        }
        m_events.emit("store", fields);
    }
    return true;
}

void RecordingDirectorObserver::sceneChanged(const char* op, const std::string& name,
                                             double fadeSec) {
    JsonFields f;
    f.str("op", op);
    className(f, name).num("fade", fadeSec);
    m_events.emit("scene", f);
}

void RecordingDirectorObserver::transitionEnded(const std::string& name) {
    JsonFields f;
    m_events.emit("transition_end", className(f, name));
}

} // namespace sp
