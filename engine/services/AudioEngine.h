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

    /// The platform's own tune while it holds the game still (a reward show): the music pauses
    /// and `file` loops in its place at the music's level; nothing plays when no music is
    /// playing (the music is off) or `file` is empty.
    virtual void pauseMusicFor(const std::string& /*file*/) {}
    /// Ends that tune; the paused music goes on where it stopped.
    virtual void resumeMusic() {}
};

} // namespace sp
