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
    writeNotes();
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
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudio::reportOnce(const std::string& file, const std::string& why) {
    if (m_reported.insert(file).second) {
        m_log.log(LogPriority::Error, "audio", "cannot play " + file + ": " + why);
    }
}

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
    return static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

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
        SDL_RWops* source = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
        chunk = source ? Mix_LoadWAV_RW(source, 1) : nullptr;
        // SDL keeps its error per thread: this is the decode's own.
        error = chunk ? std::string() : Mix_GetError();
    }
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
        if (Mix_Playing(channel)) {
            playing.push_back(Mix_GetChunk(channel));
        }
    }
    std::erase_if(m_chunks, [&playing](const auto& entry) {
        Mix_Chunk* c = entry.second;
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

void MixerAudio::startMusic(const std::string& file, bool loop) {
    if (!m_open) {
        return;
    }
    writeNotes();
    Mix_HaltMusic();
    if (m_music) {
        Mix_FreeMusic(m_music);
        m_music = nullptr;
    }
    auto path = m_assets.resolve(file);
    if (!path) {
        reportOnce(file, "not in the assets directory");
        return;
    }
    // Checked whole before the mixer streams it: a damaged file is refused by name.
    const std::optional<std::vector<std::uint8_t>> bytes = readFileBytes(*path);
    const std::string problem = bytes ? checkSound(*bytes) : "cannot read the file";
    if (!problem.empty()) {
        reportOnce(file, problem);
        return;
    }
    m_music = Mix_LoadMUS(path->c_str());
    if (!m_music) {
        reportOnce(file, Mix_GetError());
        return;
    }
    // SDL_mixer counts plays, not repeats: 1 plays the music once.
    Mix_PlayMusic(m_music, loop ? -1 : 1);
    Mix_VolumeMusic(static_cast<int>(std::lround(classGain(SoundClass::Music) * MIX_MAX_VOLUME)));
}

void MixerAudio::stopMusic() {
    if (m_open) {
        Mix_HaltMusic();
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
        if (Mix_Playing(channel) && play.soundClass == soundClass) {
            Mix_Volume(channel, volumeOf(play));
        }
    }
}

} // namespace sp::sdl
