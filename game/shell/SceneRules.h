#pragma once

#include "base/Vec2.h"

#include <optional>
#include <span>
#include <string_view>

namespace sugarplum {

/// What the shared scene frame does differently per layer class.
struct SceneRules {
    std::string_view className;
    /// Sent through privateMessage when the layer is built; empty: none.
    std::string_view interstitial;
    /// The back key stops all sound effects (the click just started included).
    bool backStopsEffects;
    /// The back key cleans up the layer, so the scene freezes while it fades out.
    bool backCleansUp;
    /// Where the frame puts a home button that acts as the back key, for scenes without one
    /// of their own (a tablet or a desktop has no back key); none: the scene has its own.
    std::optional<sp::Vec2> homeButton;
};

/// The mice game's corner home button: where the frame's home button goes when it is free.
inline constexpr sp::Vec2 kHomeButtonPlace{968, 540};

/// Every class the frame serves (the chooser and the activity scenes), in the order of the table.
std::span<const SceneRules> sceneRules();

/// The rules of `className`; a class not in the table gets no message and a plain back key.
const SceneRules& rulesFor(std::string_view className);

} // namespace sugarplum
