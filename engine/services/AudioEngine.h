#pragma once

#include <string>

namespace sp {

/// Sound effects by file name (resolved inside the assets directory) and looping music.
class AudioEngine {
public:
    virtual ~AudioEngine() = default;

    /// Plays an effect once, or looped until all effects are stopped.
    virtual void playEffect(const std::string& file, bool loop = false, float pitch = 1.0f,
                            float pan = 0.0f, float gain = 1.0f) = 0;
    /// Stops every playing effect, looped ones included.
    virtual void stopAllEffects() = 0;
    virtual void playBackgroundMusic(const std::string& file, bool loop = true) = 0;
    virtual void stopBackgroundMusic() = 0;
    /// A scene was released: what the engine keeps of effects not playing now may go, to be
    /// loaded again at their next play.
    virtual void releaseIdle() {}
};

} // namespace sp
