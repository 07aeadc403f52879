#include "sdl/MixerAudio.h"

#include "base/Log.h"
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
}

MixerAudio::~MixerAudio() {
    if (!m_open) {
        return;
    }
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

Mix_Chunk* MixerAudio::chunk(const std::string& file) {
    if (auto it = m_chunks.find(file); it != m_chunks.end()) {
        return it->second;
    }
    Mix_Chunk* c = nullptr;
    if (auto path = m_assets.resolve(file)) {
        c = Mix_LoadWAV(path->c_str());
        if (!c) {
            reportOnce(file, Mix_GetError());
        }
    } else {
        reportOnce(file, "not in the assets directory");
    }
    // A failure is kept too, so a missing file is not looked for at every play.
    m_chunks.emplace(file, c);
    return c;
}

void MixerAudio::playEffect(const std::string& file, bool loop, float, float pan, float gain) {
    if (!m_open) {
        return;
    }
    Mix_Chunk* c = chunk(file);
    if (!c) {
        return;
    }
    const int channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (channel < 0) {
        m_log.log(LogPriority::Debug, "audio", "no free channel for " + file);
        return;
    }
    Mix_Volume(channel,
               static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    // Pan -1 (left) to 1 (right); the centre leaves both sides at full volume.
    const float p = std::clamp(pan, -1.0f, 1.0f);
    const auto left = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f - p)));
    const auto right = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f + p)));
    Mix_SetPanning(channel, left, right);
}

void MixerAudio::stopAllEffects() {
    if (m_open) {
        Mix_HaltChannel(-1);
    }
}

void MixerAudio::playBackgroundMusic(const std::string& file, bool loop) {
    if (!m_open) {
        return;
    }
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
    m_music = Mix_LoadMUS(path->c_str());
    if (!m_music) {
        reportOnce(file, Mix_GetError());
        return;
    }
    // SDL_mixer counts plays, not repeats: 1 plays the music once.
    Mix_PlayMusic(m_music, loop ? -1 : 1);
}

void MixerAudio::stopBackgroundMusic() {
    if (m_open) {
        Mix_HaltMusic();
    }
}

} // namespace sp::sdl
