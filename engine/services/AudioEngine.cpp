/*
 * Keeps the rules common to every audio backend, chiefly when a voice line ends, and leaves the
 * sounding to virtual hooks. The end is a moment on the clock that `advance` moves, not a report
 * from the device.
 */
#include "services/AudioEngine.h"

#include <algorithm>

namespace sp {

void AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan,
                             float gain) {
    const SoundTable::Entry entry = m_sounds.find(file);
    if (entry.soundClass == SoundClass::Voice) {
        // One voice line at a time: a new one takes the voice channel.
        m_voiceEnd = m_now + entry.seconds;
    }
    startEffect(file, loop, pitch, pan, gain, entry.soundClass);
}

bool AudioEngine::playUnlessVoice(const std::string& file, float gain) {
    if (isVoicePlaying()) {
        return false;
    }
    playEffect(file, false, 1.0f, 0.0f, gain);
    return true;
}

void AudioEngine::stopAllEffects() {
    // Without this `playUnlessVoice` would go on refusing sounds until the stopped line's full
    // length had passed.
    m_voiceEnd = m_now;
    stopEffects();
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    startMusic(file, loop);
}

void AudioEngine::stopBackgroundMusic() {
    stopMusic();
}

void AudioEngine::setClassGain(SoundClass soundClass, float gain) {
    gain = std::clamp(gain, 0.0f, 1.0f);
    float& stored = m_gains[static_cast<std::size_t>(soundClass)];
    // Compared after clamping, so asking for 1.5 when the gain is 1 tells the backend nothing.
    if (stored == gain) {
        return;
    }
    stored = gain;
    classGainChanged(soundClass, gain);
}

} // namespace sp
