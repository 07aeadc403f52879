#include "services/SqliteSettingsStore.h"

#include <benchmark/benchmark.h>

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
        m_store.emplace(m_dir / "progress.db", m_logger);
    }
    ~TempStore() {
        m_store.reset();
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
    sp::SqliteSettingsStore& store() { return *m_store; }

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

} // namespace
