#pragma once

#include "support/Json.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace sp {
class Engine;
class Scene;
} // namespace sp

namespace sptest {

struct GameRunOptions {
    std::uint32_t seed = 1;
    /// A settings store file; empty: a new store in memory.
    std::string storePath;
    /// The built assets; the build's own by default.
    std::string assetsDir;
    /// A scene class to run right after the launch instead of the splash (its static factory).
    std::unique_ptr<sp::Scene> (*startScene)(sp::Engine&) = nullptr;
    /// Int values written into the store right after the launch, before the start scene is
    /// built (what an earlier visit, or a hand-edited store, left behind).
    std::vector<std::pair<std::string, int>> storedInts;
    /// The same for bool values.
    std::vector<std::pair<std::string, bool>> storedBools;
};

/// What a headless run of the real game printed.
struct GameRun {
    int status = 0;
    std::vector<std::string> lines;
    std::vector<Json> events;
    std::string errors;

    /// Events of kind `ev`, in order.
    std::vector<Json> all(const std::string& ev) const;
    /// Events of kind `ev` whose field `key` is `value` (a string field).
    std::vector<Json> all(const std::string& ev, const std::string& key,
                          const std::string& value) const;
    /// The nth (0-based) dump's node list; throws when there is none.
    const Json& dump(std::size_t index = 0) const;
    /// Times of the "sound" events of `file`.
    std::vector<double> soundTimes(const std::string& file) const;
    /// The last value written under `key` by a "store" event; null when none.
    Json lastStored(const std::string& key) const;
};

/// One frame of the game clock.
inline constexpr double kFrameSec = 1.0 / 60.0;

/// Runs the game in-process under `script`, on the virtual clock, exactly as
/// `sugarplum --headless --script FILE` would.
GameRun runGame(const std::string& script, const GameRunOptions& options = {});
/// Runs `script` in the scene of `factory` from time 0, and expects it to end with status 0.
GameRun runScene(std::unique_ptr<sp::Scene> (*factory)(sp::Engine&), const std::string& script,
                 GameRunOptions options = {});

/// The first node of a dump that `matches`; throws "no " + `what` when there is none.
const Json& firstNode(const Json& nodes, const std::string& what,
                      const std::function<bool(const Json&)>& matches);
/// Nodes of a dump whose "image" is `image`.
std::vector<Json> nodesWithImage(const Json& nodes, const std::string& image);
/// The first node of a dump whose "image" is `image`; throws when there is none.
const Json& nodeWithImage(const Json& nodes, const std::string& image);
/// Whether the dumped `node` shows a picture whose file name begins with `prefix`.
bool imageStartsWith(const Json& node, const std::string& prefix);
/// Labels of a dump, by their text.
std::vector<Json> labelsWithText(const Json& nodes, const std::string& text);

} // namespace sptest
