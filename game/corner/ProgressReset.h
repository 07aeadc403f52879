#pragma once

#include "services/SettingsBatch.h"

#include <string>

namespace sp {
class Engine;
} // namespace sp

namespace sugarplum {

/// Every key of the player's progress with the value of a fresh game: coins and pending coins,
/// the best score, the cake's part and the table's tool, wardrobe items, stickers and where
/// they were left, the level bookkeeping. A key of progress added to the game is added here too;
/// the corner's own settings are not progress.
sp::SettingsBatch freshProgress();

/// Keeps a copy of the store aside, then writes a fresh game's progress in one write. Returns
/// where the copy went (empty when the store keeps none).
std::string resetProgress(sp::Engine& engine);

} // namespace sugarplum
