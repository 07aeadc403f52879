#pragma once

#include "base/Log.h"
#include "services/AudioEngine.h"

#include <array>
#include <memory>
#include <mutex>
#include <optional>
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
/// it is silent. A music is opened on the same thread and starts at the first frame after; asked
/// for again, it starts again from its beginning without being read again. Without an audio
/// device the game runs silent, with one warning.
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
    /// The tune takes the music's place (SDL_mixer plays one music at a time) and its volume; the
    /// music starts again where it was.
    void pauseMusicFor(const std::string& file) override;
    void resumeMusic() override;
    /// Whether the music waits for `resumeMusic`, with the tune playing in its place.
    bool musicPaused() const { return m_musicPaused; }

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
    /// Starts the music once its load is done.
    void timePassed(double seconds) override;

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
    /// A music being opened on the decoding thread.
    struct MusicLoad {
        std::string file;
        // Guarded by `m_mutex` until `done`.
        Mix_Music* music = nullptr;
        std::string problem;
        bool done = false;
    };

    /// The music or tune `file`, checked before the mixer streams it; null, reported, when bad.
    Mix_Music* loadMusic(const std::string& file);
    /// Where `file` is; unset, reported, outside the assets directory.
    std::optional<std::string> musicPath(const std::string& file);
    /// On any thread: the music at `path`, checked whole; null, with `problem` saying why.
    static Mix_Music* openMusic(const std::string& path, std::string& problem);
    /// The music whose load is done becomes the music, and plays if it is still wanted.
    void takeLoadedMusic();
    void playMusic();
    /// SDL_mixer plays one music at a time, so the music and the show's tune share this volume.
    void playAtMusicGain(Mix_Music* music, int plays);
    /// Forgets the tune; the music no longer waits.
    void freeTune();
    void reportOnce(const std::string& file, const std::string& why);

    const AssetResolver& m_assets;
    Logger& m_log;
    bool m_open = false;
    Mix_Music* m_music = nullptr;
    /// The file of `m_music`, or of the music being loaded.
    std::string m_musicFile;
    bool m_musicLoops = true;
    /// Started and not stopped since: a music whose load ends plays.
    bool m_musicWanted = false;
    std::shared_ptr<MusicLoad> m_musicLoad;
    /// The platform's tune playing in the music's place, and where the music was.
    Mix_Music* m_tune = nullptr;
    bool m_musicPaused = false;
    double m_pausedAt = 0;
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
