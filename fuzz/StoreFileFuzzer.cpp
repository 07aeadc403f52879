// Store files of any bytes: opened, read and written. A file that is set aside must be kept
// byte for byte, and a write reported as durable must be there after a reopen.

#include "FuzzFiles.h"

#include "services/SqliteSettingsStore.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

/// Quiet, unless SUGARPLUM_FUZZ_VERBOSE is set (to see why an input failed).
struct FuzzLog final : sp::Logger {
    void log(sp::LogPriority priority, std::string_view, std::string_view text) override {
        if (verbose) {
            std::fprintf(stderr, "%s: %.*s\n", sp::toString(priority),
                         static_cast<int>(text.size()), text.data());
        }
    }
    bool verbose = std::getenv("SUGARPLUM_FUZZ_VERBOSE") != nullptr;
};

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "fuzz_store: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path dir = spfuzz::scratchDir() / "store";
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    std::filesystem::create_directories(dir, ignored);
    const std::filesystem::path path = dir / "progress.db";
    spfuzz::writeInput(path, data, size);
    const std::string original(reinterpret_cast<const char*>(data), size);

    FuzzLog log;
    bool durable = false;
    {
        sp::SqliteSettingsStore store(path, log);
        const std::filesystem::path aside = path.string() + ".unreadable-1";
        if (std::filesystem::exists(aside, ignored) && spfuzz::readFile(aside) != original) {
            fail("the file set aside differs from the one found");
        }
        const int coin = store.getInt("coin", 0);
        store.getFloat("xp1", 0.0f);
        store.getBool("Video_Watched", false);
        durable = store.setInt("coin", coin == 7 ? 8 : 7);
        store.setFloat("xp1", 1.5f);
    }
    if (durable) {
        sp::SqliteSettingsStore reopened(path, log);
        const int coin = reopened.getInt("coin", 0);
        if (coin != 7 && coin != 8) {
            fail("a write reported as durable is lost");
        }
    }
    return 0;
}
