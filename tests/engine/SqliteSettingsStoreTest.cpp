#include "services/SqliteSettingsStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace sp {
namespace {

namespace fs = std::filesystem;

struct RecordingLogger final : Logger {
    struct Line {
        LogPriority priority;
        std::string text;
    };
    void log(LogPriority priority, std::string_view, std::string_view text) override {
        lines.push_back({priority, std::string(text)});
    }
    std::vector<std::string> errors() const {
        std::vector<std::string> found;
        for (const Line& line : lines) {
            if (line.priority == LogPriority::Error) {
                found.push_back(line.text);
            }
        }
        return found;
    }
    std::vector<Line> lines;
};

struct StderrLogger final : Logger {
    void log(LogPriority priority, std::string_view tag, std::string_view text) override {
        std::fprintf(stderr, "%s [%.*s] %.*s\n", toString(priority), static_cast<int>(tag.size()),
                     tag.data(), static_cast<int>(text.size()), text.data());
    }
};

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::uintmax_t sizeOrZero(const fs::path& path) {
    std::error_code missing;
    const std::uintmax_t size = fs::file_size(path, missing);
    return missing ? 0 : size;
}

class SqliteSettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "sp-store-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        m_path = m_dir / "saves" / "progress.db";
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::unique_ptr<SqliteSettingsStore> openStore() {
        return std::make_unique<SqliteSettingsStore>(m_path, m_logger);
    }

    /// Puts `bytes` at the store path and checks they are moved aside intact, reported, and that
    /// the store starts from defaults and keeps new values.
    void expectMovedAside(const std::string& bytes) {
        fs::create_directories(m_path.parent_path());
        writeBytes(m_path, bytes);
        // An earlier set-aside file is never overwritten.
        const fs::path earlier = fs::path(m_path.string() + ".unreadable-1");
        writeBytes(earlier, "earlier");
        const fs::path aside = fs::path(m_path.string() + ".unreadable-2");

        auto store = openStore();
        EXPECT_TRUE(store->isPersistent());
        // Not EXPECT_EQ: a mismatch would print every byte.
        EXPECT_TRUE(readBytes(aside) == bytes) << "the file set aside differs from the original";
        EXPECT_EQ(readBytes(earlier), "earlier");
        const std::vector<std::string> errors = m_logger.errors();
        ASSERT_EQ(errors.size(), 1u);
        // Quoted, so the set-aside name does not count as the original's.
        EXPECT_NE(errors[0].find('"' + m_path.string() + '"'), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find('"' + aside.string() + '"'), std::string::npos) << errors[0];
        EXPECT_EQ(store->getInt("coin", -1), -1);

        store->setInt("coin", 7);
        store.reset();
        EXPECT_EQ(openStore()->getInt("coin", -1), 7);
        EXPECT_EQ(m_logger.errors().size(), 1u);
    }

    fs::path m_dir;
    fs::path m_path;
    RecordingLogger m_logger;
};

TEST_F(SqliteSettingsStoreTest, KeepsEveryTypeAcrossReopen) {
    auto store = openStore();
    store->setInt("coin", -2147483647 - 1);
    store->setInt("score", 42);
    store->setFloat("xp1", -123.456f);
    store->setFloat("yp1", -0.0f);
    store->setBool("Video_Watched", true);
    store->setBool("off", false);
    store.reset();

    store = openStore();
    EXPECT_EQ(store->getInt("coin", 1), -2147483647 - 1);
    EXPECT_EQ(store->getInt("score"), 42);
    EXPECT_EQ(store->getFloat("xp1"), -123.456f);
    EXPECT_TRUE(std::signbit(store->getFloat("yp1", 1.0f)));
    EXPECT_TRUE(store->getBool("Video_Watched"));
    EXPECT_FALSE(store->getBool("off", true));
    EXPECT_TRUE(m_logger.lines.empty());
}

TEST_F(SqliteSettingsStoreTest, AbsentKeyAndOtherTypeGiveTheDefault) {
    auto store = openStore();
    store->setInt("coin", 5);
    store->setBool("flag", true);
    EXPECT_EQ(store->getInt("absent", 9), 9);
    EXPECT_EQ(store->getInt("Coin", 9), 9);
    EXPECT_EQ(store->getFloat("coin", 2.5f), 2.5f);
    EXPECT_TRUE(store->getBool("coin", true));
    EXPECT_EQ(store->getInt("flag", 9), 9);

    // A write of another type replaces the value and its type.
    store->setFloat("coin", 1.5f);
    store.reset();
    store = openStore();
    EXPECT_EQ(store->getInt("coin", 9), 9);
    EXPECT_EQ(store->getFloat("coin"), 1.5f);
}

// Counted by SQLite itself: the file shows nothing either way, since SQLite skips writing a page
// whose bytes do not change.
TEST_F(SqliteSettingsStoreTest, UnchangedWriteWritesNothing) {
    auto store = openStore();
    store->setInt("coin", 5);
    store->setFloat("xp1", 0.25f);
    EXPECT_EQ(store->writtenRows(), 2);
    store->setInt("coin", 5);
    store->setFloat("xp1", 0.25f);
    EXPECT_EQ(store->writtenRows(), 2);

    // Same number, other type: a real change.
    store->setBool("coin", true);
    EXPECT_EQ(store->writtenRows(), 3);

    // The values read back from the file count as stored too.
    store.reset();
    store = openStore();
    store->setBool("coin", true);
    store->setFloat("xp1", 0.25f);
    EXPECT_EQ(store->writtenRows(), 0);
}

TEST_F(SqliteSettingsStoreTest, MovesGarbageAside) {
    std::string garbage = "not a settings store\n";
    std::mt19937 random(7);
    while (garbage.size() < 5000) {
        garbage.push_back(static_cast<char>(random()));
    }
    expectMovedAside(garbage);
}

TEST_F(SqliteSettingsStoreTest, MovesTruncatedDatabaseAside) {
    {
        auto store = openStore();
        for (int i = 0; i < 400; ++i) {
            store->setInt("key" + std::to_string(i), i);
        }
    }
    const std::string whole = readBytes(m_path);
    ASSERT_GT(whole.size(), 3u * 4096u);
    // One byte short: SQLite alone would read on and lose a value without a word.
    expectMovedAside(whole.substr(0, whole.size() - 1));
}

TEST_F(SqliteSettingsStoreTest, MovesForeignDatabaseAside) {
    fs::create_directories(m_path.parent_path());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(m_path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(db, "CREATE TABLE settings(name TEXT, v INTEGER)", nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
    expectMovedAside(readBytes(m_path));
}

TEST_F(SqliteSettingsStoreTest, KeepsValuesInMemoryWhenNoFileCanBeMade) {
    // A regular file where the directory should be.
    fs::create_directories(m_dir);
    writeBytes(m_dir / "saves", "a file");
    auto store = openStore();
    EXPECT_FALSE(store->isPersistent());
    EXPECT_EQ(m_logger.errors().size(), 1u);
    store->setInt("coin", 4);
    EXPECT_EQ(store->getInt("coin"), 4);
    EXPECT_EQ(readBytes(m_dir / "saves"), "a file");
}

// The file size limit makes the next WAL append fail as a full disk would.
TEST_F(SqliteSettingsStoreTest, FailedWriteKeepsTheValueAndIsWrittenLater) {
    {
        auto store = openStore();
        store->setInt("coin", 1);
    }
    EXPECT_EXIT(
        {
            RecordingLogger logger;
            SqliteSettingsStore store(m_path, logger);
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            const rlim_t unlimited = limit.rlim_cur;
            limit.rlim_cur = sizeOrZero(m_path.string() + "-wal");
            setrlimit(RLIMIT_FSIZE, &limit);
            store.setInt("coin", 2);
            const bool failed = logger.errors().size() == 1 && store.getInt("coin") == 2;
            limit.rlim_cur = unlimited;
            setrlimit(RLIMIT_FSIZE, &limit);
            store.setInt("coin", 2);
            std::_Exit(failed ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(openStore()->getInt("coin"), 2);
    EXPECT_TRUE(m_logger.errors().empty());
}

/// Op n of the writer's sequence: "coin" for even n, one of twenty other keys for odd n.
std::string keyOf(int n) {
    return n % 2 == 0 ? "coin" : "k" + std::to_string(n / 2 % 20);
}

[[noreturn]] void runWriter(const fs::path& path, int first, int reportFd) {
    StderrLogger logger;
    SqliteSettingsStore store(path, logger);
    for (int n = first; n < first + 1000000; ++n) {
        store.setInt(keyOf(n), n);
        if (write(reportFd, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) {
            break;
        }
    }
    std::_Exit(0);
}

TEST_F(SqliteSettingsStoreTest, KeepsEveryCompletedWriteWhenKilled) {
    std::mt19937 random(2024);
    std::map<std::string, int> stored;
    int next = 0;
    for (int round = 0; round < 25; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            runWriter(m_path, next, fds[1]);
        }
        close(fds[1]);

        // Kill after a random number of reported writes plus a random pause, often mid-write.
        const int wanted = static_cast<int>(random() % 40);
        int last = next - 1;
        int report = 0;
        for (int got = 0; got < wanted && read(fds[0], &report, sizeof report) == sizeof report;
             ++got) {
            last = report;
        }
        usleep(static_cast<useconds_t>(random() % 3000));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself, status " << status;
        while (read(fds[0], &report, sizeof report) == sizeof report) {
            last = report;
        }
        close(fds[0]);

        // Every reported write is there; the one after it may be too.
        std::map<std::string, int> done = stored;
        for (int n = next; n <= last; ++n) {
            done[keyOf(n)] = n;
        }
        std::map<std::string, int> oneMore = done;
        oneMore[keyOf(last + 1)] = last + 1;

        auto store = openStore();
        std::map<std::string, int> found;
        for (const auto& [key, value] : oneMore) {
            const int v = store->getInt(key, -1);
            if (v != -1) {
                found[key] = v;
            }
        }
        ASSERT_TRUE(found == done || found == oneMore)
            << "round " << round << ": last reported write " << last << ", coin "
            << store->getInt("coin", -1);
        ASSERT_TRUE(m_logger.errors().empty()) << m_logger.errors().front();
        next = found == done ? last + 1 : last + 2;
        stored = found;
    }
}

} // namespace
} // namespace sp
