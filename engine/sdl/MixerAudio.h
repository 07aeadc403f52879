#pragma once

#include "base/Log.h"
#include "services/AudioEngine.h"

#include <array>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace sp {
class AssetResolver;
} // namespace sp

namespace sp::sdl {

class BackgroundWorker;

/// Effects and music through SDL_mixer. Effects share enough channels that a voice line, a
/// click and a looped sound play together; voice lines have a channel of their own. An effect is
/// decoded on a background thread at its first play and starts once decoded (a few milliseconds
/// later; its call costs the frame some microseconds); it is kept until a scene is released while
/// it is silent. Without an audio device the game runs silent, with one warning.
class MixerAudio final : public AudioEngine {
public:
    static constexpr int kChannels = 16;
    /// Where voice lines play, kept from every other effect.
    static constexpr int kVoiceChannel = 0;

    /// `assets` and `log` must outlive the audio engine. Opens the audio device.
    MixerAudio(const AssetResolver& assets, Logger& log);
    /// Waits for the decode under way; decodes not yet started are dropped.
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    bool hasDevice() const { return m_open; }

    void releaseIdle() override;

    /// The thread that decodes effects, none without a device: tests drain it, or hold it busy
    /// to see what happens while a decode waits.
    BackgroundWorker* decoder() { return m_decoder.get(); }
    /// Whether `file` is held decoded.
    bool holdsDecoded(const std::string& file) const;

protected:
    /// SDL_mixer cannot change pitch; `pitch` is ignored.
    void startEffect(const std::string& file, bool loop, float pitch, float pan, float gain,
                     SoundClass soundClass) override;
    /// Also forgets the plays still waiting for their decode.
    void stopEffects() override;
    void startMusic(const std::string& file, bool loop) override;
    void stopMusic() override;
    void classGainChanged(SoundClass soundClass, float gain) override;

private:
    struct Play {
        bool loop;
        float pan;
        float gain;
        SoundClass soundClass;
    };
    /// A line for the log that the decoding thread found; the log is the main thread's.
    struct Note {
        LogPriority priority;
        std::string file;
        std::string text;
    };

    /// Runs on the decoding thread.
    void decode(const std::string& file, const std::string& path);
    /// With `m_mutex` held; false when every channel is busy.
    bool start(Mix_Chunk* chunk, const Play& play);
    /// With `m_mutex` held: a play's volume on the mixer's scale.
    int volumeOf(const Play& play) const;
    /// Logs what the decoding thread noted.
    void writeNotes();
    void reportOnce(const std::string& file, const std::string& why);

    const AssetResolver& m_assets;
    Logger& m_log;
    bool m_open = false;
    Mix_Music* m_music = nullptr;
    std::set<std::string> m_reported;

    // Shared with the decoding thread; SDL_mixer's channels are changed only under it too.
    mutable std::mutex m_mutex;
    /// Decoded effects; null for a file that cannot be decoded, so it is not tried at every play.
    std::unordered_map<std::string, Mix_Chunk*> m_chunks;
    /// Effects being decoded, with the plays asked for meanwhile.
    std::unordered_map<std::string, std::vector<Play>> m_waiting;
    std::vector<Note> m_notes;
    /// The classes' gains, as the decoding thread's starts see them.
    std::array<float, 3> m_classGains{1.0f, 1.0f, 1.0f};
    /// What each channel last started, so a class's new gain reaches the sounds playing.
    std::array<Play, kChannels> m_channelPlays{};

    std::unique_ptr<BackgroundWorker> m_decoder;
};

} // namespace sp::sdl
