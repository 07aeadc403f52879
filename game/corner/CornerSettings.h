#pragma once

#include "services/SoundTable.h"

#include <array>

namespace sp {
class Engine;
} // namespace sp

namespace sugarplum {

/// What a grown-up chose in the corner, as the store keeps it. Every value is read with its
/// default; one outside its range is read as the default, with a warning in the log.
struct CornerSettings {
    /// By sp::SoundClass: music, voice lines, the other effects; 0 to 1.
    std::array<float, 3> volume{1.0f, 1.0f, 1.0f};
    std::array<bool, 3> muted{};
    /// 0 (no limit), 10, 20 or 30.
    int playMinutes = 0;
    bool gentlePlay = false;
    /// Play with one switch: the highlight scans by itself.
    bool switchPlay = false;
    /// The language chosen: 1 + its index in kLanguages; 0 follows the system.
    int language = 0;

    static constexpr std::array<int, 4> kPlayMinuteChoices{0, 10, 20, 30};

    static CornerSettings read(sp::Engine& engine);
    /// All of them, in one write.
    void write(sp::Engine& engine) const;

    float& volumeOf(sp::SoundClass soundClass) {
        return volume[static_cast<std::size_t>(soundClass)];
    }
    bool& mutedOf(sp::SoundClass soundClass) { return muted[static_cast<std::size_t>(soundClass)]; }
    /// The gain the audio engine plays a class at: its volume, or 0 when muted.
    float gainOf(sp::SoundClass soundClass) const;
};

/// Gives every class of sounds its gain from `settings`. The home menu's music toggle starts
/// and stops the music on top of it.
void applyVolumes(sp::Engine& engine, const CornerSettings& settings);

/// Whether gentle play is on, as stored.
bool gentlePlay(sp::Engine& engine);

} // namespace sugarplum
