#pragma once

#include "events/EventLog.h"
#include "runtime/Director.h"
#include "services/AudioEngine.h"
#include "services/Platform.h"
#include "services/SettingsStore.h"
#include "services/UniformRandom.h"

#include <cstdint>
#include <optional>

namespace sp {

/// Audio without a device: every call becomes an event, a class's new gain too.
class RecordingAudio final : public AudioEngine {
public:
    explicit RecordingAudio(EventLog& events) : m_events(events) {}

protected:
    void startEffect(const std::string& file, bool loop, float pitch, float pan, float gain,
                     SoundClass soundClass) override;
    void stopEffects() override;
    void startMusic(const std::string& file, bool loop) override;
    void stopMusic() override;
    void classGainChanged(SoundClass soundClass, float gain) override;

private:
    EventLog& m_events;
};

/// The platform as the script runner plays it: links, messages, the ads client, the end and
/// the log become events; randomness comes from a seeded source.
class RecordingPlatform final : public Platform {
public:
    RecordingPlatform(EventLog& events, std::uint32_t seed, std::string locale = "en")
        : m_events(events), m_random(seed), m_locale(std::move(locale)) {}
    void log(LogPriority priority, std::string_view tag, std::string_view text) override;
    void openUrl(const std::string& url) override;
    void startAdsClient() override;
    void sendMessage(const std::string& text) override;
    void endApplication(int status) override;
    int randomInt() override { return m_random.next(); }
    /// Printed as asked; the runner shows nothing, so the scene goes on as without a video.
    bool showRewardedVideo() override;
    std::string systemLocale() const override { return m_locale; }
    /// Starts the random source again from `seed`.
    void reseed(std::uint32_t seed) { m_random = UniformRandom(seed); }

    /// The status the game ended with, once it has.
    std::optional<int> exitStatus() const { return m_exitStatus; }

private:
    EventLog& m_events;
    UniformRandom m_random;
    std::optional<int> m_exitStatus;
    std::string m_locale;
};

/// Reports every write of the store it wraps that the store made durable, once it is, one event
/// a key in the order of the batch; a write it could not make is not reported (the store logs
/// it).
class RecordingStore final : public SettingsStore {
public:
    RecordingStore(SettingsStore& inner, EventLog& events) : m_inner(inner), m_events(events) {}
    int getInt(const std::string& key, int d) override { return m_inner.getInt(key, d); }
    float getFloat(const std::string& key, float d) override { return m_inner.getFloat(key, d); }
    bool getBool(const std::string& key, bool d) override { return m_inner.getBool(key, d); }
    bool commit(const SettingsBatch& batch) override;
    std::string keepCopy() override { return m_inner.keepCopy(); }

private:
    SettingsStore& m_inner;
    EventLog& m_events;
};

/// Turns the director's scene changes into events.
class RecordingDirectorObserver final : public DirectorObserver {
public:
    explicit RecordingDirectorObserver(EventLog& events) : m_events(events) {}
    void sceneChanged(const char* op, const std::string& className, double fadeSec) override;
    void transitionEnded(const std::string& className) override;

private:
    EventLog& m_events;
};

} // namespace sp
