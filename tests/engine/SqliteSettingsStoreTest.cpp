#include "services/SqliteSettingsStore.h"

#include "events/EventLog.h"
#include "events/RecordingServices.h"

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
#include <sstream>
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

/// Runs `sql` on a database at `path` made by plain SQLite (rollback journal unless it says).
void makeDatabase(const fs::path& path, const std::string& sql) {
    fs::create_directories(path.parent_path());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    // Left as found: a WAL stays beside the file.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close(db);
}

constexpr const char* kOurTable =
    "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL,"
    " type TEXT NOT NULL CHECK(type IN ('int', 'float', 'bool')), value) WITHOUT ROWID;"
    " PRAGMA user_version = 1;";

/// Another process's hold on the store's write lock, as long as it lives.
class WriteLock {
public:
    explicit WriteLock(const fs::path& path) {
        EXPECT_EQ(sqlite3_open(path.c_str(), &m_db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~WriteLock() {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(m_db);
    }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;

private:
    sqlite3* m_db = nullptr;
};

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

// Found by the fuzzer: a key changed in place leaves the tree out of order, which the quick
// check passes; a lookup then misses the stored "coin", a write adds a second row for it, and the
// next start may read the old one.
TEST_F(SqliteSettingsStoreTest, MovesATreeWithKeysOutOfOrderAside) {
    makeDatabase(m_path,
                 std::string(kOurTable) +
                     "INSERT INTO settings VALUES ('coin', 'int', 120), ('score', 'int', 21),"
                     " ('xp2', 'float', -340.0);");
    std::string bytes = readBytes(m_path);
    const std::size_t at = bytes.rfind("coinint");
    ASSERT_NE(at, std::string::npos);
    bytes[at] = 'z';
    expectMovedAside(bytes);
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

// Checked before the journal mode is switched: the copy kept aside is the file as found.
TEST_F(SqliteSettingsStoreTest, MovesOtherLayoutUnderOurVersionAsideUnchanged) {
    makeDatabase(m_path, "CREATE TABLE settings(name TEXT, v INTEGER); PRAGMA user_version = 1;"
                         " INSERT INTO settings VALUES('coin', 3);");
    expectMovedAside(readBytes(m_path));
}

// One row the store never writes costs that row only; the file as found is kept aside, byte
// for byte, with the WAL that belongs to it.
TEST_F(SqliteSettingsStoreTest, SkipsUnreadableRowsAndKeepsTheRest) {
    struct Case {
        const char* name;
        const char* journal;
        const char* badRows;
        std::size_t skipped;
    };
    const Case cases[] = {
        {"text for an int", "", "('coin', 'int', 'lots')", 1},
        {"every kind of bad row, in a WAL", "PRAGMA journal_mode = WAL;",
         "('coin', 'int', 'lots'), ('big', 'int', 4294967296), ('b', 'bool', 2),"
         " ('f', 'float', x'00'), ('i', 'int', 1.5), ('n', 'int', NULL)",
         6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(m_dir);
        m_logger.lines.clear();
        makeDatabase(m_path, std::string(c.journal) + kOurTable +
                                 "INSERT INTO settings VALUES ('score', 'int', 5),"
                                 " ('xp1', 'float', 1.5), ('Video_Watched', 'bool', 1), " +
                                 c.badRows + ";");
        const std::string original = readBytes(m_path);
        const std::string originalWal = readBytes(m_path.string() + "-wal");
        const fs::path aside = m_path.string() + ".unreadable-1";

        auto store = openStore();
        EXPECT_EQ(store->getInt("score"), 5);
        EXPECT_EQ(store->getFloat("xp1"), 1.5f);
        EXPECT_TRUE(store->getBool("Video_Watched"));
        EXPECT_EQ(store->getInt("coin", -1), -1);
        const std::vector<std::string> errors = m_logger.errors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(std::to_string(c.skipped) + " row"), std::string::npos)
            << errors[0];
        EXPECT_NE(errors[0].find("\"coin\""), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find('"' + aside.string() + '"'), std::string::npos) << errors[0];
        EXPECT_TRUE(readBytes(aside) == original) << "the file set aside differs from the original";
        EXPECT_TRUE(readBytes(aside.string() + "-wal") == originalWal);

        // The kept values are in the new file, which opens without a word.
        store.reset();
        store = openStore();
        EXPECT_EQ(store->getInt("score"), 5);
        EXPECT_EQ(store->getFloat("xp1"), 1.5f);
        EXPECT_EQ(m_logger.errors().size(), 1u);
    }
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
            const bool reported = store.setInt("coin", 2) || store.setInt("coin", 3);
            const bool failed =
                !reported && logger.errors().size() == 1 && store.getInt("coin") == 3;
            limit.rlim_cur = unlimited;
            setrlimit(RLIMIT_FSIZE, &limit);
            const bool saved = store.setInt("coin", 3);
            std::_Exit(failed && saved ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(openStore()->getInt("coin"), 3);
    EXPECT_TRUE(m_logger.errors().empty());
}

// Another process holding the write lock: each write gives up at once and says so; the values
// are read back meanwhile and all saved by the first write after the lock is released.
TEST_F(SqliteSettingsStoreTest, LockedStoreKeepsWritesForLater) {
    auto store = openStore();
    ASSERT_TRUE(store->setInt("coin", 1));
    {
        WriteLock lock(m_path);
        for (int coin = 2; coin <= 5; ++coin) {
            EXPECT_FALSE(store->setInt("coin", coin));
        }
        EXPECT_FALSE(store->setFloat("xp1", 2.5f));
        // Unchanged but unsaved: still not durable.
        EXPECT_FALSE(store->setInt("coin", 5));
        EXPECT_EQ(store->getInt("coin"), 5);
        EXPECT_EQ(store->getFloat("xp1"), 2.5f);
        EXPECT_EQ(m_logger.errors().size(), 1u);
        EXPECT_EQ(openStore()->getInt("coin"), 1);
    }
    EXPECT_TRUE(store->setBool("Video_Watched", true));
    EXPECT_TRUE(store->setInt("coin", 5));
    auto reopened = openStore();
    EXPECT_EQ(reopened->getInt("coin"), 5);
    EXPECT_EQ(reopened->getFloat("xp1"), 2.5f);
    EXPECT_EQ(m_logger.errors().size(), 1u);

    // What is still unsaved when the store closes is saved then.
    {
        WriteLock lock(m_path);
        EXPECT_FALSE(store->setInt("coin", 6));
    }
    store.reset();
    EXPECT_EQ(openStore()->getInt("coin"), 6);
}

// The runner prints a store event only for a write that reached the file.
TEST_F(SqliteSettingsStoreTest, OnlyDurableWritesAreReported) {
    auto store = openStore();
    std::ostringstream out;
    EventLog events(out, [] { return 0.0; });
    RecordingStore recording(*store, events);
    {
        WriteLock lock(m_path);
        EXPECT_FALSE(recording.setInt("coin", 7));
        EXPECT_FALSE(recording.setFloat("xp1", 1.0f));
        EXPECT_FALSE(recording.setBool("Video_Watched", true));
    }
    EXPECT_EQ(out.str(), "");
    EXPECT_TRUE(recording.setInt("score", 3));
    EXPECT_EQ(out.str(),
              "{\"t\":0.000,\"ev\":\"store\",\"key\":\"score\",\"type\":\"int\",\"value\":3}\n");
}

// A batch is one write: refused whole while another process holds the lock, kept together, and
// saved whole later; its events come once it is durable, one a key in the batch's order.
TEST_F(SqliteSettingsStoreTest, ABatchLandsWholeAndIsReportedInItsOrder) {
    auto store = openStore();
    ASSERT_TRUE(store->setInt("coin", 500));
    std::ostringstream out;
    EventLog events(out, [] { return 0.0; });
    RecordingStore recording(*store, events);
    const SettingsBatch purchase = SettingsBatch().setInt("coin", 0).setInt("sticker1", 500);
    {
        WriteLock lock(m_path);
        EXPECT_FALSE(recording.commit(purchase));
        EXPECT_EQ(store->getInt("coin"), 0);
        EXPECT_EQ(store->getInt("sticker1"), 500);
        auto other = openStore();
        EXPECT_EQ(other->getInt("coin"), 500);
        EXPECT_EQ(other->getInt("sticker1", -1), -1);
    }
    EXPECT_EQ(out.str(), "");
    const long long before = store->writtenRows();
    EXPECT_TRUE(recording.commit(purchase));
    EXPECT_EQ(store->writtenRows() - before, 2);
    EXPECT_EQ(
        out.str(),
        "{\"t\":0.000,\"ev\":\"store\",\"key\":\"coin\",\"type\":\"int\",\"value\":0}\n"
        "{\"t\":0.000,\"ev\":\"store\",\"key\":\"sticker1\",\"type\":\"int\",\"value\":500}\n");
    auto reopened = openStore();
    EXPECT_EQ(reopened->getInt("coin"), 0);
    EXPECT_EQ(reopened->getInt("sticker1"), 500);
    // The same batch again changes nothing on disk.
    EXPECT_TRUE(store->commit(purchase));
    EXPECT_EQ(store->writtenRows() - before, 2);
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
