/*
 * Prepares a settings file by running the game once with an empty script, then lets later scene
 * runs share it, so each one sees what the runs before it stored.
 */
#include "game/support/StoreFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

namespace sptest {

StoreFile::StoreFile(std::vector<std::pair<std::string, int>> ints) {
    static int serial = 0;
    m_path = ::testing::TempDir() + "store_" + std::to_string(getpid()) + "_" +
             std::to_string(++serial) + ".db";
    std::remove(m_path.c_str());
    GameRunOptions options;
    options.storePath = m_path;
    options.storedInts = std::move(ints);
    const GameRun prepared = runGame("", options);
    EXPECT_EQ(prepared.status, 0) << prepared.errors;
}

StoreFile::~StoreFile() {
    // SQLite may leave these companions beside the database; removing one that does not exist is
    // harmless.
    for (const char* suffix : {"", "-wal", "-shm", "-journal", ".lock"}) {
        std::remove((m_path + suffix).c_str());
    }
}

GameRun StoreFile::run(std::unique_ptr<sp::Scene> (*factory)(sp::Engine&),
                       const std::string& script, GameRunOptions options) const {
    // Replaces any storePath the caller set.
    options.storePath = m_path;
    return runScene(factory, script, std::move(options));
}

} // namespace sptest
