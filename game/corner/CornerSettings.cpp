/*
 * Carries the corner's choices between the settings store and a plain struct, and from the struct
 * to the audio engine. read checks the numbers on the way in and replaces bad ones, so later code
 * can use them as indexes and gains; write sends everything back as one batch. gainOf joins volume
 * and mute into the single figure applyVolumes hands over.
 */
#include "corner/CornerSettings.h"

#include "base/Log.h"
#include "runtime/Engine.h"
#include "services/AudioEngine.h"
#include "services/SettingsStore.h"
#include "shell/Language.h"
#include "shell/SettingsKeys.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace sugarplum {

namespace {

using sp::SoundClass;

// Both key tables follow the order of SoundClass, like the volume and muted arrays they fill.
constexpr std::array<const char*, 3> kVolumeKeys{keys::kMusicVolume, keys::kVoiceVolume,
                                                 keys::kEffectVolume};
constexpr std::array<const char*, 3> kMutedKeys{keys::kMusicMuted, keys::kVoiceMuted,
                                                keys::kEffectMuted};

// Only reports; the caller puts the replacement in place.
void warn(sp::Engine& engine, const char* key, const std::string& found, const std::string& used) {
    engine.log().log(sp::LogPriority::Warn, "corner",
                     std::string("the stored ") + key + " " + found + " is out of range; using " +
                         used);
}

float readVolume(sp::Engine& engine, const char* key) {
    const float value = engine.store().getFloat(key, 1.0f);
    // The isfinite test is needed for NaN, which compares false with everything and would pass
    // both range checks.
    if (!std::isfinite(value) || value < 0.0f || value > 1.0f) {
        warn(engine, key, std::to_string(value), "1");
        return 1.0f;
    }
    return value;
}

} // namespace

// Replaced values live only in the result; the store keeps the old ones until the next write.
CornerSettings CornerSettings::read(sp::Engine& engine) {
    sp::SettingsStore& store = engine.store();
    CornerSettings s;
    for (std::size_t i = 0; i < s.volume.size(); ++i) {
        s.volume[i] = readVolume(engine, kVolumeKeys[i]);
        s.muted[i] = store.getBool(kMutedKeys[i], false);
    }
    s.playMinutes = store.getInt(keys::kPlayMinutes, 0);
    // The value must be one of the listed choices, not merely between them: 15 is read as 0.
    if (std::find(kPlayMinuteChoices.begin(), kPlayMinuteChoices.end(), s.playMinutes) ==
        kPlayMinuteChoices.end()) {
        warn(engine, keys::kPlayMinutes, std::to_string(s.playMinutes), "0 (no limit)");
        s.playMinutes = 0;
    }
    s.gentlePlay = store.getBool(keys::kGentlePlay, false);
    s.switchPlay = store.getBool(keys::kSwitchPlay, false);
    s.language = store.getInt(keys::kLanguage, 0);
    // The upper bound is allowed, because a language is stored as its index plus one.
    if (s.language < 0 || s.language > static_cast<int>(kLanguages.size())) {
        warn(engine, keys::kLanguage, std::to_string(s.language), "0 (the system's)");
        s.language = 0;
    }
    return s;
}

void CornerSettings::write(sp::Engine& engine) const {
    sp::SettingsBatch batch;
    for (std::size_t i = 0; i < volume.size(); ++i) {
        batch.setFloat(kVolumeKeys[i], volume[i]);
        batch.setBool(kMutedKeys[i], muted[i]);
    }
    batch.setInt(keys::kPlayMinutes, playMinutes);
    batch.setBool(keys::kGentlePlay, gentlePlay);
    batch.setBool(keys::kSwitchPlay, switchPlay);
    batch.setInt(keys::kLanguage, language);
    engine.store().commit(batch);
}

// Muting leaves the volume itself untouched.
float CornerSettings::gainOf(SoundClass soundClass) const {
    const auto i = static_cast<std::size_t>(soundClass);
    return muted[i] ? 0.0f : volume[i];
}

void applyVolumes(sp::Engine& engine, const CornerSettings& settings) {
    for (SoundClass c : {SoundClass::Music, SoundClass::Voice, SoundClass::Effect}) {
        engine.audio().setClassGain(c, settings.gainOf(c));
    }
}

// Asks the store on every call, so a change counts as soon as it has been written.
bool gentlePlay(sp::Engine& engine) {
    return engine.store().getBool(keys::kGentlePlay, false);
}

} // namespace sugarplum
