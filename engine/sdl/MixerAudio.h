#pragma once

#include "services/AudioEngine.h"

#include <set>
#include <string>
#include <unordered_map>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace sp {
class AssetResolver;
class Logger;
} // namespace sp

namespace sp::sdl {

/// Effects and music through SDL_mixer. Effects share enough channels that a voice line, a
/// click and a looped sound play together; each effect file is decoded once and kept. Without
/// an audio device the game runs silent, with one warning.
class MixerAudio final : public AudioEngine {
public:
    static constexpr int kChannels = 16;

    /// `assets` and `log` must outlive the audio engine. Opens the audio device.
    MixerAudio(const AssetResolver& assets, Logger& log);
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    bool hasDevice() const { return m_open; }

    /// SDL_mixer cannot change pitch; `pitch` is ignored.
    void playEffect(const std::string& file, bool loop, float pitch, float pan,
                    float gain) override;
    void stopAllEffects() override;
    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic() override;

private:
    Mix_Chunk* chunk(const std::string& file);
    void reportOnce(const std::string& file, const std::string& why);

    const AssetResolver& m_assets;
    Logger& m_log;
    bool m_open = false;
    std::unordered_map<std::string, Mix_Chunk*> m_chunks;
    Mix_Music* m_music = nullptr;
    std::set<std::string> m_reported;
};

} // namespace sp::sdl
