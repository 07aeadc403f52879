// The binary and the headless game given what they should not be given: a wrong script, a wrong
// assets directory, a file that cannot be written, a store another process holds.

#include "game/support/GameRun.h"
#include "services/StoreLock.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

// Starts the game with bad input in two ways and checks what comes back. runBinary spawns the real
// executable and collects its exit code and error output, for cases decided by the command line.
// sptest::runGame plays a script and returns the events and logs it produced, for cases where the
// run must go on after a failure. TempDir gives a test its own directory, so nothing carries over
// between tests.
extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Exit {
    // Stays -1 when the pipe, the spawn or the wait fails or a signal ends the child; a real exit
    // code is 0 to 255, so the two can't be confused.
    int status = -1;
    std::string errors;
};

/// Runs the game binary with `args` (no shell), standard output discarded.
Exit runBinary(const std::vector<std::string>& args) {
    std::vector<std::string> all{SP_GAME_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    // These pointers lead into the strings of `all`, which must stay unchanged until the spawn is
    // done.
    std::vector<char*> argv;
    for (std::string& a : all) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    int pipeFds[2];
    Exit result;
    if (pipe(pipeFds) != 0) {
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end has to go before the loop below: while it is open, read
    // never sees the end of the stream and the test hangs.
    close(pipeFds[1]);
    char buffer[4096];
    // Drained before waitpid, since a child with more output than the pipe holds would block on
    // its write and never exit.
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
        result.errors.append(buffer, static_cast<std::size_t>(n));
    }
    close(pipeFds[0]);
    int status = 0;
    if (spawned == 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) {
        result.status = WEXITSTATUS(status);
    }
    return result;
}

/// A directory of this test process, removed afterwards.
class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "sp-bad-input-XXXXXX").string();
        // mkdtemp replaces the X's in place, so `pattern` then holds the real name; on failure the
        // path stays empty.
        if (mkdtemp(pattern.data())) {
            m_path = pattern;
        }
    }
    ~TempDir() {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

TEST(BadInput, AScriptThatIsNoTextFileIsAnError) {
    TempDir dir;
    const Exit directory = runBinary({"--headless", "--script", dir.path().string()});
    EXPECT_EQ(directory.status, 2);
    EXPECT_NE(directory.errors.find("is a directory"), std::string::npos) << directory.errors;

    // An endless stream with no newline: the run ends only because the line limit stops the
    // reading.
    const Exit zeros = runBinary({"--headless", "--script", "/dev/zero"});
    EXPECT_EQ(zeros.status, 2);
    EXPECT_EQ(zeros.errors, "sugarplum: script:1: a line longer than 4096 bytes\n");
}

TEST(BadInput, AnAssetsDirectoryWithoutTheGamesFilesStopsTheStart) {
    TempDir empty;
    TempDir foreign;
    // An empty file, so this directory is not bare but still lacks the font.
    std::FILE* file = std::fopen((foreign.path() / "Splash.png").c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    for (const fs::path& dir : {empty.path(), foreign.path()}) {
        SCOPED_TRACE(dir.string());
        const Exit run =
            runBinary({"--headless", "--assets", dir.string(), "--script", "/dev/null"});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.errors.find(dir.string()), std::string::npos) << run.errors;
        EXPECT_NE(run.errors.find("f_MarkerFelt.ttf"), std::string::npos) << run.errors;
    }
    // Without --script the run fails before it looks for assets, so no asset is named.
    EXPECT_EQ(runBinary({"--headless", "--assets", empty.path().string()}).errors.find("Splash"),
              std::string::npos)
        << "a usage error comes first";
    // The same arguments with the real assets succeed, which ties the failures above to the
    // directory.
    const Exit own = runBinary({"--headless", "--assets", SP_ASSETS_DIR, "--script", "/dev/null"});
    EXPECT_EQ(own.status, 0) << own.errors;
}

TEST(BadInput, AScreenshotToAFullDiskIsAnErrorLogNotAnEvent) {
    // /dev/full opens normally and fails on write, so the error comes after a successful open.
    const auto run = sptest::runGame("screenshot /dev/full\nwait 0.1\n");
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_TRUE(run.all("screenshot").empty());
    const auto logs = run.all("log", "tag", "screenshot");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0]["priority"].str(), "error");
    EXPECT_NE(logs[0]["text"].str().find("/dev/full"), std::string::npos);
}

// What another run reads is what this one reported; a write the store could not make is logged,
// not reported.
TEST(BadInput, AWriteToALockedStoreIsNotReportedAsDone) {
    TempDir dir;
    const std::string store = (dir.path() / "progress.db").string();
    sptest::GameRunOptions options;
    options.storePath = store;
    ASSERT_EQ(sptest::runGame("set coin int 3\n", options).lastStored("coin").num(), 3);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(store.c_str(), &other), SQLITE_OK);
    // IMMEDIATE takes the write lock at once; a plain BEGIN would wait for the first write and
    // block nobody.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    const auto locked = sptest::runGame("set coin int 7\nset coin int 8\nget coin int\n", options);
    // The run's end saves what it kept once the other process lets go; here it never does.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(locked.status, 0) << locked.errors;
    EXPECT_TRUE(locked.all("store").empty());
    const auto errors = locked.all("log", "priority", "error");
    // Both sets, 7 and 8, fail under the lock, yet only the first failure is logged.
    ASSERT_EQ(errors.size(), 1u) << "one report for one run of failures";
    EXPECT_EQ(errors[0]["tag"].str(), "store");
    // The game itself goes on with the value it wrote.
    ASSERT_EQ(locked.all("value").size(), 1u);
    EXPECT_EQ(locked.all("value")[0]["value"].num(), 8);

    // A fresh run sees only the store: still the 3 from the first run.
    const auto next = sptest::runGame("get coin int\n", options);
    EXPECT_EQ(next.all("value")[0]["value"].num(), 3);
}

// Two games on one store would each write its own copy over the other's: the second, window or
// headless, says which store is taken and goes, leaving the file as it was.
TEST(BadInput, ASecondGameOnAHeldStoreIsRefused) {
    TempDir dir;
    const fs::path store = dir.path() / "progress.db";
    sptest::GameRunOptions options;
    options.storePath = store.string();
    ASSERT_EQ(sptest::runGame("set coin int 3\n", options).status, 0);
    {
        const sp::StoreLock held(store);
        ASSERT_TRUE(held.refusal().empty());
        for (const bool headless : {true, false}) {
            SCOPED_TRACE(headless ? "headless" : "window");
            std::vector<std::string> args{"--store", store.string()};
            if (headless) {
                args.insert(args.end(), {"--headless", "--script", "/dev/null"});
            }
            const Exit run = runBinary(args);
            EXPECT_EQ(run.status, 1);
            EXPECT_NE(run.errors.find('"' + store.string() + '"'), std::string::npos) << run.errors;
            EXPECT_NE(run.errors.find("another game"), std::string::npos) << run.errors;
        }
        EXPECT_EQ(sptest::runGame("set coin int 9\n", options).status, 1);
    }
    const auto next = sptest::runGame("get coin int\n", options);
    EXPECT_EQ(next.status, 0) << next.errors;
    EXPECT_EQ(next.all("value")[0]["value"].num(), 3);
}

} // namespace
