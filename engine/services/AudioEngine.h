#pragma once

#include "services/SoundTable.h"

#include <array>
#include <string>

namespace sp {

/// Sound effects by file name (resolved inside the assets directory) and looping music, in three
/// classes with a gain each: music, voice lines and the other effects (the sounds' table gives
/// each file its class). A voice line plays on a channel of its own, so no effect started after
/// it cuts it short; a stop of all effects still ends it. The game's clock (`advance`) tells when
/// a voice line is over, so the window, the page and the script runner agree on it.
class AudioEngine {
public:
    virtual ~AudioEngine() = default;

    /// Plays an effect once, or looped until all effects are stopped. `gain` is this play's; the
    /// class's gain multiplies it.
    void playEffect(const std::string& file, bool loop = false, float pitch = 1.0f,
                    float pan = 0.0f, float gain = 1.0f);
    /// Plays `file` as `playEffect` does, unless a voice line is playing; whether it played.
    /// What comes on its own (hints, a character's sounds) never talks over a voice line.
    bool playUnlessVoice(const std::string& file, float gain = 1.0f);
    /// Stops every playing effect, looped ones and a voice line included.
    void stopAllEffects();
    void playBackgroundMusic(const std::string& file, bool loop = true);
    void stopBackgroundMusic();
    /// A scene was released: what the engine keeps of effects not playing now may go, to be
    /// loaded again at their next play.
    virtual void releaseIdle() {}

    /// Every sound's class and length.
    void setSounds(SoundTable sounds) {
        m_sounds = std::move(sounds);
        soundsChanged();
    }
    const SoundTable& sounds() const { return m_sounds; }
    /// The gain (0 to 1) of a class: applied at once, also to the music playing.
    void setClassGain(SoundClass soundClass, float gain);
    float classGain(SoundClass soundClass) const {
        return m_gains[static_cast<std::size_t>(soundClass)];
    }
    /// Whether a voice line is playing now.
    bool isVoicePlaying() const { return m_now + 1e-9 < m_voiceEnd; }
    /// Game time passing: the director's frames.
    void advance(double seconds) {
        m_now += seconds;
        timePassed(seconds);
    }

protected:
    /// Starts an effect; `gain` is the play's own, `soundClass` the file's class (whose gain
    /// `classGain` gives).
    virtual void startEffect(const std::string& file, bool loop, float pitch, float pan, float gain,
                             SoundClass soundClass) = 0;
    virtual void stopEffects() = 0;
    virtual void startMusic(const std::string& file, bool loop) = 0;
    virtual void stopMusic() = 0;
    /// A class's gain has changed.
    virtual void classGainChanged(SoundClass /*soundClass*/, float /*gain*/) {}
    /// For an engine that hands its sounds on to others.
    virtual void soundsChanged() {}
    virtual void timePassed(double /*seconds*/) {}

private:
    SoundTable m_sounds;
    std::array<float, 3> m_gains{1.0f, 1.0f, 1.0f};
    double m_now = 0;
    double m_voiceEnd = 0;
};

} // namespace sp
