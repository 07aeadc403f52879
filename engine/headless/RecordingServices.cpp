/*
 * Turns calls on the engine's services into events, so that a run can be read as text. The audio
 * methods emit an event and do nothing else. The store's setters pass the value to the wrapped
 * store first and log it only if that reports success. The director observer logs scene changes
 * and the ends of transitions.
 */
#include "headless/RecordingServices.h"

namespace sp {

namespace {
// An unnamed scene gives a null class rather than an empty string. Returns `f` itself, so that
// calls can be chained.
JsonFields& className(JsonFields& f, const std::string& name) {
    return name.empty() ? f.null("class") : f.str("class", name);
}
} // namespace

// The three float settings and the sound class are accepted but not logged.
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

// The first status wins: later calls change nothing and log nothing, so a run has at most one exit
// event, even though ScriptRunner::run() calls this again at its end.
void RecordingPlatform::endApplication(int status) {
    if (!m_exitStatus) {
        m_exitStatus = status;
        m_events.emit("exit", JsonFields().integer("status", status));
    }
}

// A failed write leaves no event, so the log tells what the store took, not what was asked of it.
// The other setters follow the same rule.
bool RecordingStore::setInt(const std::string& key, int value) {
    const bool durable = m_inner.setInt(key, value);
    if (durable) {
        m_events.emit("store",
                      JsonFields().str("key", key).str("type", "int").integer("value", value));
    }
    return durable;
}

bool RecordingStore::setFloat(const std::string& key, float value) {
    const bool durable = m_inner.setFloat(key, value);
    if (durable) {
        m_events.emit("store",
                      JsonFields().str("key", key).str("type", "float").num("value", value));
    }
    return durable;
}

bool RecordingStore::setBool(const std::string& key, bool value) {
    const bool durable = m_inner.setBool(key, value);
    if (durable) {
        m_events.emit("store",
                      JsonFields().str("key", key).str("type", "bool").boolean("value", value));
    }
    return durable;
}

void RecordingDirectorObserver::sceneChanged(const char* op, const std::string& name,
                                             double fadeSec) {
    JsonFields f;
    f.str("op", op);
    // className() adds to `f` in place, so the fields come out as op, class, fade.
    className(f, name).num("fade", fadeSec);
    m_events.emit("scene", f);
}

void RecordingDirectorObserver::transitionEnded(const std::string& name) {
    JsonFields f;
    m_events.emit("transition_end", className(f, name));
}

} // namespace sp
