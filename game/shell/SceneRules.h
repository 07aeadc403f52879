#pragma once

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
};

/// Every class the frame serves (the chooser and the activity scenes), in the order of the table.
std::span<const SceneRules> sceneRules();

/// The rules of `className`; a class not in the table gets no message and a plain back key.
const SceneRules& rulesFor(std::string_view className);

} // namespace sugarplum
