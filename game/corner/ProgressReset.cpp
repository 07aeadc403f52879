/*
 * Describes a new game as one batch of settings and writes it over the current progress.
 * freshProgress only builds the batch; resetProgress sets a copy aside, logs the outcome and
 * commits.
 */
#include "corner/ProgressReset.h"

#include "base/Log.h"
#include "runtime/Engine.h"
#include "services/SettingsStore.h"
#include "shell/SettingsKeys.h"

namespace sugarplum {

sp::SettingsBatch freshProgress() {
    sp::SettingsBatch batch;
    batch.setInt(keys::kCoin, 0)
        .setInt(keys::kPendingCoins, 0)
        .setInt(keys::kBestScore, 0)
        .setInt(keys::kCakePart, 0)
        .setInt(keys::kTableTool, 0)
        .setBool(keys::kVideoWatched, false)
        .setInt(keys::kSelectedLevel, 0)
        .setInt(keys::kHighestLevel, 0);
    // Wardrobe items are numbered from 1 to 4 and stickers from 1 to 8, not from 0.
    for (int n = 1; n <= 4; ++n) {
        batch.setInt(keys::dress(n), 0)
            .setInt(keys::shoe(n), 0)
            .setInt(keys::bag(n), 0)
            .setInt(keys::neckles(n), 0)
            .setInt(keys::flower(n), 0);
    }
    for (int n = 1; n <= 8; ++n) {
        batch.setInt(keys::sticker(n), 0)
            .setFloat(keys::stickerX(n), 0.0f)
            .setFloat(keys::stickerY(n), 0.0f);
    }
    return batch;
}

std::string resetProgress(sp::Engine& engine) {
    sp::SettingsStore& store = engine.store();
    // The copy has to be taken before the commit, or it would hold the fresh values instead of the
    // old progress.
    const std::string copy = store.keepCopy();
    engine.log().log(sp::LogPriority::Info, "corner",
                     copy.empty() ? std::string("progress reset")
                                  : "progress reset; what it was is kept in " + copy);
    // All or nothing: a game stopped halfway keeps the old progress whole.
    store.commit(freshProgress());
    return copy;
}

} // namespace sugarplum
