#pragma once

#include "services/AudioEngine.h"
#include "services/ImageLoader.h"
#include "services/Platform.h"
#include "services/TextMeasurer.h"
#include "services/UniformRandom.h"

#include <cstdint>
#include <optional>
#include <string>

namespace sp {
class GrownUps;
class RewardShowHost;
} // namespace sp

namespace sp::web {

/// Effects and music through Web Audio, from the sounds the page decoded while loading. Unlike
/// the window's mixer, the browser can change an effect's pitch. Each class plays through a gain
/// node of its own, so a class's new gain reaches the sounds playing.
class WebAudio final : public AudioEngine {
public:
    void pauseMusicFor(const std::string& file) override;
    void resumeMusic() override;

protected:
    void startEffect(const std::string& file, bool loop, float pitch, float pan, float gain,
                     SoundClass soundClass) override;
    void stopEffects() override;
    void startMusic(const std::string& file, bool loop) override;
    void stopMusic() override;
    void classGainChanged(SoundClass soundClass, float gain) override;
};

/// Labels measured with the game's fonts as the page loaded them (web fonts), in the same
/// whole-pixel sizes as the window's fonts.
class WebTextMeasurer final : public TextMeasurer {
public:
    Size measure(const std::string& text, const std::string& fontPath, float fontSize) override;
};

/// A picture's size from the browser's decoded bitmap; the renderer draws the same bitmap.
class WebImageLoader final : public ImageLoader {
public:
    std::optional<LoadedImage> load(const std::string& path) override;
};

/// The platform as a browser plays it: the log in the console, links in a new tab (after the
/// grown-ups' gate, when gated), nothing to
/// start for ads, messages only logged.
class WebPlatform final : public Platform {
public:
    explicit WebPlatform(std::uint32_t seed) : m_random(seed) {}

    void log(LogPriority priority, std::string_view tag, std::string_view text) override;
    void openUrl(const std::string& url) override;
    void startAdsClient() override {}
    void sendMessage(const std::string& text) override;
    void endApplication(int status) override;
    int randomInt() override { return m_random.next(); }
    /// A reward show of the game's own, when one is set.
    bool showRewardedVideo() override;
    /// The browser's language (navigator.language).
    std::string systemLocale() const override;

    std::optional<int> exitStatus() const { return m_exitStatus; }
    /// What shows the rewarded videos (null: none, the scene goes on without).
    void setRewardShows(RewardShowHost* shows) { m_rewardShows = shows; }
    /// Links wait for a grown-up through `grownUps` (null: they open at once).
    void setGate(GrownUps* grownUps) { m_grownUps = grownUps; }

private:
    UniformRandom m_random;
    GrownUps* m_grownUps = nullptr;
    RewardShowHost* m_rewardShows = nullptr;
    std::optional<int> m_exitStatus;
};

} // namespace sp::web
