// The game stopped at every single write the store makes during a purchase, a rewarded video and
// the intake of its credit: the store must hold what an uninterrupted run could have left.

#include "activities/stickers/Play9.h"
#include "game/support/StoreFile.h"
#include "services/SqliteSettingsStore.h"
#include "support/StoreWriteHook.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using sptest::StoreFile;

namespace {

constexpr int kStoppedStatus = 42;

struct NullLogger final : sp::Logger {
    void log(sp::LogPriority, std::string_view, std::string_view) override {}
};

using Values = std::map<std::string, int>;

/// The ints of `keys` in the store at `path` (-1 when absent; "Video_Watched" as 0 or 1).
Values readBack(const std::string& path, const std::vector<std::string>& keys) {
    NullLogger logger;
    sp::SqliteSettingsStore store(path, logger);
    Values found;
    for (const std::string& key : keys) {
        found[key] = key == "Video_Watched" ? (store.getBool(key, false)  ? 1
                                               : store.getBool(key, true) ? -1
                                                                          : 0)
                                            : store.getInt(key, -1);
    }
    return found;
}

/// Runs `script` in the sticker shop over `store` in a child process that stops dead at the
/// `stopAt`-th write; true when it got that far, false when the run ended first.
bool runStoppedAt(const StoreFile& store, const std::string& script, int stopAt) {
    const pid_t child = fork();
    if (child == 0) {
        int writes = 0;
        const sptest::StoreWriteHook hook([&] {
            if (++writes == stopAt) {
                std::_Exit(kStoppedStatus);
            }
        });
        store.run(&sugarplum::Play9::createScene, script);
        std::_Exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status)) << "status " << status;
    return WIFEXITED(status) && WEXITSTATUS(status) == kStoppedStatus;
}

struct StopCase {
    const char* name;
    Values before;
    std::string script;
    /// The states an uninterrupted run passes through, -1 for an absent key.
    std::vector<Values> allowed;
};

// Sticker 1 costs 500; its dialog rests after 1.2 s, and the buy button sits at (476, 240).
const char* kOffer = "tap 208 300\nwait 1.3\ntap 476 240\n";
// The store, the video button, the result, and time for the shop to take the credit in.
const std::string kVideo = std::string(kOffer) + "wait 1.3\ntap 548 470\nwait 0.2\n";

const StopCase kCases[] = {
    {"Purchase",
     {{"coin", 500}},
     std::string(kOffer) + "wait 0.5\n",
     {{{"coin", 500}, {"sticker1", -1}}, {{"coin", 0}, {"sticker1", 500}}}},
    {"WatchedVideoAndItsIntake",
     {{"coin", 5}, {"COINS", 0}},
     kVideo + "reward video_watched\nwait 0.5\n",
     {{{"coin", 5}, {"COINS", 0}, {"Video_Watched", -1}},
      {{"coin", 5}, {"COINS", 100}, {"Video_Watched", 1}},
      {{"coin", 105}, {"COINS", 0}, {"Video_Watched", 1}}}},
    {"VideoNotWatched",
     {{"coin", 5}, {"COINS", 0}},
     kVideo + "reward closed early\nwait 0.5\n",
     {{{"coin", 5}, {"COINS", 0}, {"Video_Watched", -1}},
      {{"coin", 5}, {"COINS", 0}, {"Video_Watched", 0}}}},
};

} // namespace

TEST(KilledAtAnyWrite, TheStoreHoldsAStateAnUninterruptedRunCouldLeave) {
    for (const StopCase& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> keys;
        for (const auto& [key, value] : c.allowed.back()) {
            keys.push_back(key);
        }
        std::vector<std::pair<std::string, int>> preset(c.before.begin(), c.before.end());
        int stopAt = 1;
        for (; stopAt < 200; ++stopAt) {
            const StoreFile store(preset);
            const bool stopped = runStoppedAt(store, c.script, stopAt);
            const Values found = readBack(store.path(), keys);
            bool allowed = false;
            for (const Values& state : c.allowed) {
                allowed = allowed || state == found;
            }
            std::string shown;
            for (const auto& [key, value] : found) {
                shown += key + "=" + std::to_string(value) + " ";
            }
            ASSERT_TRUE(allowed) << "stopped at write " << stopAt << ": " << shown;
            if (!stopped) {
                // The whole run, never stopped, ends in the last state.
                EXPECT_EQ(found, c.allowed.back()) << shown;
                break;
            }
        }
        // Every case writes, and the loop saw its end.
        EXPECT_GT(stopAt, 1);
        EXPECT_LT(stopAt, 200);
    }
}
