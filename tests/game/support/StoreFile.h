#pragma once

#include "game/support/GameRun.h"

#include <string>
#include <utility>
#include <vector>

namespace sptest {

/// A settings store file of one test, as an earlier session of the game left it; removed when
/// the test ends. CTest runs cases side by side, so each file is named by process and serial.
class StoreFile {
public:
    /// The file holds `ints` before any scene is built over it.
    explicit StoreFile(std::vector<std::pair<std::string, int>> ints = {});
    ~StoreFile();
    StoreFile(const StoreFile&) = delete;
    StoreFile& operator=(const StoreFile&) = delete;

    const std::string& path() const { return m_path; }
    /// Runs `script` in a newly built scene of `factory` over this store.
    GameRun run(std::unique_ptr<sp::Scene> (*factory)(sp::Engine&), const std::string& script,
                GameRunOptions options = {}) const;

private:
    std::string m_path;
};

} // namespace sptest
