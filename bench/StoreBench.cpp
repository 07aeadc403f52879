#include "services/SqliteSettingsStore.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

struct QuietLogger final : sp::Logger {
    void log(sp::LogPriority, std::string_view, std::string_view) override {}
};

/// A store on a file in a fresh temporary directory, removed afterwards.
class TempStore {
public:
    TempStore() {
        std::string pattern = (std::filesystem::temp_directory_path() / "sp-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            m_dir = pattern;
        }
        m_store.emplace(path(), m_logger);
    }
    ~TempStore() {
        m_store.reset();
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
    sp::SqliteSettingsStore& store() { return *m_store; }
    std::filesystem::path path() const { return m_dir / "progress.db"; }

private:
    QuietLogger m_logger;
    std::filesystem::path m_dir;
    std::optional<sp::SqliteSettingsStore> m_store;
};

// An earning step: the balance changes, so the write is committed and synced.
void changedWrite(benchmark::State& state) {
    TempStore temp;
    int coin = 0;
    for (auto _ : state) {
        temp.store().setInt("coin", ++coin);
    }
    if (!temp.store().isPersistent()) {
        state.SkipWithError("the store fell back to memory");
    }
}
BENCHMARK(changedWrite);

// The coin intake every 0.2 s with nothing pending: the same balance again.
void unchangedWrite(benchmark::State& state) {
    TempStore temp;
    temp.store().setInt("coin", 42);
    for (auto _ : state) {
        temp.store().setInt("coin", 42);
    }
    if (!temp.store().isPersistent()) {
        state.SkipWithError("the store fell back to memory");
    }
}
BENCHMARK(unchangedWrite);

// Another process holds the write lock: how long a frame waits for a write that must be kept
// for later.
void lockedWrite(benchmark::State& state) {
    TempStore temp;
    temp.store().setInt("coin", 0);
    sqlite3* other = nullptr;
    sqlite3_open(temp.path().c_str(), &other);
    if (sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        state.SkipWithError("cannot take the write lock");
    }
    int coin = 0;
    for (auto _ : state) {
        if (temp.store().setInt("coin", ++coin)) {
            state.SkipWithError("a write went through the lock");
            break;
        }
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
}
BENCHMARK(lockedWrite)->Unit(benchmark::kMillisecond);

} // namespace
