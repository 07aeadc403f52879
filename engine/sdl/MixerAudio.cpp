/*
 * Plays effects and music through SDL_mixer, with file reading and decoding moved to a background
 * thread so a frame need not wait for them. An effect's first play queues a decode and waits in
 * `m_waiting`; the decode stores the chunk and starts the waiting plays itself, while later plays
 * start at once. Music is opened on the same thread, but the caller's thread picks it up and
 * starts it. `m_mutex` guards what both threads touch: chunks, waiting plays, notes, channel
 * records, class gains and a music load's result. Problems met while decoding an effect are left
 * as notes, which the caller's thread logs later.
 */
#include "sdl/MixerAudio.h"

#include "services/FileBytes.h"
#include "services/SoundCheck.h"

#include "sdl/BackgroundWorker.h"
#include "services/AssetResolver.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace sp::sdl {

// Any failure here leaves `m_open` false, and the playing methods then return without touching the
// mixer. What had been started is shut down again in reverse order.
MixerAudio::MixerAudio(const AssetResolver& assets, Logger& log) : m_assets(assets), m_log(log) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        m_log.log(LogPriority::Warn, "audio",
                  std::string("no audio device, playing silent: ") + SDL_GetError());
        return;
    }
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        m_log.log(LogPriority::Warn, "audio",
                  std::string("no audio device, playing silent: ") + Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    m_open = true;
    Mix_AllocateChannels(kChannels);
    // The voice channel is never given to an effect that asks for any free one.
    Mix_ReserveChannels(kVoiceChannel + 1);
    m_decoder = std::make_unique<BackgroundWorker>();
}

MixerAudio::~MixerAudio() {
    if (!m_open) {
        return;
    }
    // The decode under way may still start its plays; nothing touches the mixer after this.
    m_decoder.reset();
    // A music that was loaded but not yet taken over belongs to its load alone, so it is freed
    // here.
    if (m_musicLoad && m_musicLoad->music) {
        Mix_FreeMusic(m_musicLoad->music);
    }
    writeNotes();
    // Everything is halted before the chunks are freed, because a playing channel reads from its
    // chunk.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [file, c] : m_chunks) {
        if (c) {
            Mix_FreeChunk(c);
        }
    }
    if (m_music) {
        Mix_FreeMusic(m_music);
    }
    if (m_tune) {
        Mix_FreeMusic(m_tune);
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudio::reportOnce(const std::string& file, const std::string& why) {
    if (m_reported.insert(file).second) {
        m_log.log(LogPriority::Error, "audio", "cannot play " + file + ": " + why);
    }
}

// Takes the notes in one swap and logs them after releasing the lock, so the decoding thread does
// not wait for the log. It must run on the caller's thread, since `m_reported` has no lock.
void MixerAudio::writeNotes() {
    std::vector<Note> notes;
    {
        std::lock_guard lock(m_mutex);
        notes.swap(m_notes);
    }
    for (const Note& note : notes) {
        if (note.priority == LogPriority::Error) {
            reportOnce(note.file, note.text);
        } else {
            m_log.log(note.priority, "audio", note.text);
        }
    }
}

int MixerAudio::volumeOf(const Play& play) const {
    const float gain = play.gain * m_classGains[static_cast<std::size_t>(play.soundClass)];
    // An effect gain of 0.8 in a class at 0.5 gives 0.4 of 128, so 51. A product above 1 is held
    // at full volume.
    return static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// The caller must hold `m_mutex`. The play is remembered by channel so that `classGainChanged` can
// work out its volume anew.
bool MixerAudio::start(Mix_Chunk* chunk, const Play& play) {
    const bool voice = play.soundClass == SoundClass::Voice;
    // A new voice line takes the voice channel from the one before.
    const int channel = Mix_PlayChannel(voice ? kVoiceChannel : -1, chunk, play.loop ? -1 : 0);
    if (channel < 0) {
        return false;
    }
    m_channelPlays[static_cast<std::size_t>(channel)] = play;
    Mix_Volume(channel, volumeOf(play));
    // Pan -1 (left) to 1 (right); the centre leaves both sides at full volume.
    const float p = std::clamp(play.pan, -1.0f, 1.0f);
    // Panning lowers the far side only: at pan 0.5 the left gets 128 and the right stays at 255.
    const auto left = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f - p)));
    const auto right = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f + p)));
    Mix_SetPanning(channel, left, right);
    return true;
}

void MixerAudio::decode(const std::string& file, const std::string& path) {
    std::string error;
    Mix_Chunk* chunk = nullptr;
    const std::optional<std::vector<std::uint8_t>> bytes = readFileBytes(path);
    if (!bytes) {
        error = "cannot read the file";
    } else if (error = checkSound(*bytes); error.empty()) {
        // The stream reads straight from `bytes`, which must live until the load is done. The 1
        // has the loader close the stream, also when it fails.
        SDL_RWops* source = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
        chunk = source ? Mix_LoadWAV_RW(source, 1) : nullptr;
        // SDL keeps its error per thread: this is the decode's own.
        error = chunk ? std::string() : Mix_GetError();
    }
    // Leaving the waiting list and entering the chunks happen under one lock, so `startEffect`
    // finds the file in one of them and does not queue a second decode. A null chunk is stored as
    // well, marking the file as failed.
    std::lock_guard lock(m_mutex);
    const auto waiting = m_waiting.extract(file);
    m_chunks.emplace(file, chunk);
    if (!chunk) {
        m_notes.push_back({LogPriority::Error, file, error});
        return;
    }
    if (waiting.empty()) {
        return;
    }
    for (const Play& play : waiting.mapped()) {
        if (!start(chunk, play)) {
            m_notes.push_back({LogPriority::Debug, file, "no free channel for " + file});
        }
    }
}

void MixerAudio::startEffect(const std::string& file, bool loop, float, float pan, float gain,
                             SoundClass soundClass) {
    if (!m_open) {
        return;
    }
    writeNotes();
    const Play play{loop, pan, gain, soundClass};
    std::unique_lock lock(m_mutex);
    if (auto it = m_chunks.find(file); it != m_chunks.end()) {
        // A null chunk is a failure already reported, so the play is dropped silently.
        const bool noChannel = it->second && !start(it->second, play);
        lock.unlock();
        if (noChannel) {
            m_log.log(LogPriority::Debug, "audio", "no free channel for " + file);
        }
        return;
    }
    if (auto it = m_waiting.find(file); it != m_waiting.end()) {
        it->second.push_back(play);
        return;
    }
    // The lock is released for the file lookup so that the decoding thread is not held up. No
    // other decode of this file can slip in, as they are queued from here alone.
    lock.unlock();
    auto path = m_assets.resolve(file);
    lock.lock();
    if (!path) {
        // Kept as a failure, so a bad name is not looked up at every play.
        m_chunks.emplace(file, nullptr);
        lock.unlock();
        reportOnce(file, "not in the assets directory");
        return;
    }
    // The play must be listed before the decode is posted, or the decode could finish without
    // finding it.
    m_waiting[file].push_back(play);
    lock.unlock();
    m_decoder->post([this, file, path = std::move(*path)] { decode(file, path); });
}

void MixerAudio::stopEffects() {
    if (!m_open) {
        return;
    }
    writeNotes();
    std::lock_guard lock(m_mutex);
    // A looped sound stopped before its decode ends must not start after it.
    for (auto& [file, plays] : m_waiting) {
        // Only the plays are dropped: the entry itself says that a decode is under way and keeps a
        // new play from queuing another.
        plays.clear();
    }
    Mix_HaltChannel(-1);
}

void MixerAudio::releaseIdle() {
    if (!m_open) {
        return;
    }
    writeNotes();
    std::lock_guard lock(m_mutex);
    // No play starts meanwhile: every start holds the lock.
    std::vector<Mix_Chunk*> playing;
    for (int channel = 0; channel < kChannels; ++channel) {
        // A channel still names its last chunk after it has finished, so only those still playing
        // count.
        if (Mix_Playing(channel)) {
            playing.push_back(Mix_GetChunk(channel));
        }
    }
    std::erase_if(m_chunks, [&playing](const auto& entry) {
        Mix_Chunk* c = entry.second;
        // Failed entries stay, so a bad file is not looked up again. A chunk freed here is decoded
        // anew at its next play.
        if (!c || std::find(playing.begin(), playing.end(), c) != playing.end()) {
            return false;
        }
        Mix_FreeChunk(c);
        return true;
    });
}

bool MixerAudio::holdsDecoded(const std::string& file) const {
    std::lock_guard lock(m_mutex);
    const auto it = m_chunks.find(file);
    return it != m_chunks.end() && it->second;
}

std::optional<std::string> MixerAudio::musicPath(const std::string& file) {
    auto path = m_assets.resolve(file);
    if (!path) {
        reportOnce(file, "not in the assets directory");
    }
    return path;
}

// Hands the problem back instead of logging it, because the decoding thread calls this as well as
// the caller's.
Mix_Music* MixerAudio::openMusic(const std::string& path, std::string& problem) {
    // Checked whole before the mixer streams it: a damaged file is refused by name.
    const std::optional<std::vector<std::uint8_t>> bytes = readFileBytes(path);
    problem = bytes ? checkSound(*bytes) : "cannot read the file";
    if (!problem.empty()) {
        return nullptr;
    }
    Mix_Music* music = Mix_LoadMUS(path.c_str());
    if (!music) {
        problem = Mix_GetError();
    }
    return music;
}

// Reads and opens on the caller's own thread; only the tune of `pauseMusicFor` comes this way.
Mix_Music* MixerAudio::loadMusic(const std::string& file) {
    const std::optional<std::string> path = musicPath(file);
    if (!path) {
        return nullptr;
    }
    std::string problem;
    Mix_Music* music = openMusic(*path, problem);
    if (!music) {
        reportOnce(file, problem);
    }
    return music;
}

void MixerAudio::playAtMusicGain(Mix_Music* music, int plays) {
    Mix_PlayMusic(music, plays);
    Mix_VolumeMusic(static_cast<int>(std::lround(classGain(SoundClass::Music) * MIX_MAX_VOLUME)));
}

void MixerAudio::freeTune() {
    m_musicPaused = false;
    if (m_tune) {
        Mix_FreeMusic(m_tune);
        m_tune = nullptr;
    }
}

void MixerAudio::startMusic(const std::string& file, bool loop) {
    if (!m_open) {
        return;
    }
    writeNotes();
    // A load that has just finished is taken over first, so asking for that file again finds it in
    // `m_music` and reads nothing.
    takeLoadedMusic();
    Mix_HaltMusic();
    freeTune();
    m_musicLoops = loop;
    m_musicWanted = true;
    if (m_music && m_musicFile == file) {
        playMusic(); // the same music again: from its start, with nothing to read
        return;
    }
    if (m_musicLoad && m_musicLoad->file == file) {
        return; // plays once loaded
    }
    if (m_music) {
        Mix_FreeMusic(m_music);
        m_music = nullptr;
    }
    m_musicFile = file;
    std::optional<std::string> path = musicPath(file);
    if (!path) {
        return;
    }
    // Reading, checking and opening a long music takes a frame or more: the decoding thread
    // does it, and the music starts at the first frame after.
    auto load = std::make_shared<MusicLoad>();
    load->file = file;
    {
        std::lock_guard lock(m_mutex);
        m_musicLoad = load;
    }
    m_decoder->post([this, load, path = std::move(*path)] {
        std::string problem;
        Mix_Music* music = openMusic(path, problem);
        std::lock_guard lock(m_mutex);
        // Comparing the load itself rather than its file name tells apart two requests for the
        // same file. The outdated music has no other owner, so it is freed here.
        if (m_musicLoad != load) {
            // Another music was asked for meanwhile.
            if (music) {
                Mix_FreeMusic(music);
            }
            return;
        }
        load->music = music;
        load->problem = std::move(problem);
        load->done = true;
    });
}

void MixerAudio::takeLoadedMusic() {
    std::shared_ptr<MusicLoad> load;
    {
        std::lock_guard lock(m_mutex);
        if (!m_musicLoad || !m_musicLoad->done) {
            return;
        }
        load = std::move(m_musicLoad);
    }
    if (!load->music) {
        reportOnce(load->file, load->problem);
        return;
    }
    m_music = load->music;
    // After `stopMusic` the loaded music is kept but stays silent, ready for the next `startMusic`
    // of the same file.
    if (m_musicWanted && !m_musicPaused) {
        playMusic();
    }
}

void MixerAudio::playMusic() {
    // SDL_mixer counts plays, not repeats: 1 plays the music once.
    playAtMusicGain(m_music, m_musicLoops ? -1 : 1);
}

void MixerAudio::timePassed(double) {
    // Read without the lock, since only the caller's thread sets this pointer; the load's contents
    // are looked at under the lock in `takeLoadedMusic`.
    if (m_open && m_musicLoad) {
        takeLoadedMusic();
    }
}

void MixerAudio::pauseMusicFor(const std::string& file) {
    if (m_open) {
        takeLoadedMusic();
    }
    // A second call while the music is already paused is ignored, so the first saved position is
    // not lost.
    if (!m_open || m_musicPaused || !m_music || !Mix_PlayingMusic() || file.empty()) {
        return;
    }
    writeNotes();
    // The position must be read before the halt. The mixer plays one music at a time, so the music
    // has to stop for the tune and be started again later.
    m_pausedAt = Mix_GetMusicPosition(m_music);
    Mix_HaltMusic();
    // Set even if the tune then fails to load: there is silence until `resumeMusic` brings the
    // music back.
    m_musicPaused = true;
    m_tune = loadMusic(file);
    if (m_tune) {
        // The tune is the music class's: the corner's music slider and mute reach it too.
        playAtMusicGain(m_tune, -1);
    }
}

void MixerAudio::resumeMusic() {
    if (!m_open || !m_musicPaused) {
        return;
    }
    Mix_HaltMusic();
    freeTune();
    if (m_music && m_musicWanted) {
        playMusic();
        // The position can be set only on music that is playing, hence after the start. Where the
        // mixer cannot tell the position it gives -1, and the music begins from its start.
        if (m_pausedAt > 0) {
            Mix_SetMusicPosition(m_pausedAt);
        }
    }
}

void MixerAudio::stopMusic() {
    if (m_open) {
        // Also keeps a music still loading from starting once it is ready. `m_music` stays open,
        // so the same file can start again without a read.
        m_musicWanted = false;
        Mix_HaltMusic();
        freeTune();
    }
}

void MixerAudio::classGainChanged(SoundClass soundClass, float gain) {
    if (!m_open) {
        return;
    }
    std::lock_guard lock(m_mutex);
    m_classGains[static_cast<std::size_t>(soundClass)] = gain;
    if (soundClass == SoundClass::Music) {
        Mix_VolumeMusic(static_cast<int>(std::lround(gain * MIX_MAX_VOLUME)));
        return;
    }
    for (int channel = 0; channel < kChannels; ++channel) {
        const Play& play = m_channelPlays[static_cast<std::size_t>(channel)];
        // Channels not playing are skipped: their next sound takes the new gain in `start`.
        if (Mix_Playing(channel) && play.soundClass == soundClass) {
            Mix_Volume(channel, volumeOf(play));
        }
    }
}

} // namespace sp::sdl
