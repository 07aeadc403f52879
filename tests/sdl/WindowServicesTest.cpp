/*
 * Checks the window's platform services and the place of the settings store without opening a
 * window. WindowPlatform is tested through its link translation, exit status, random numbers and
 * what it prints to stderr; the store's path is worked out from environment variables that the
 * test sets for a block at a time.
 */
#include "EnvVar.h"

#include "sdl/UserDataPath.h"
#include "sdl/WindowPlatform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace sp::sdl {
namespace {

using sdltest::EnvVar;

TEST(WindowPlatformTest, StoreAppLinksOpenAsTheStoresWebPage) {
    EXPECT_EQ(WindowPlatform::desktopUrl("market://details?id=com.example.game"),
              "https://play.google.com/store/apps/details?id=com.example.game");
    EXPECT_EQ(WindowPlatform::desktopUrl("https://example.com/dev?id=7"),
              "https://example.com/dev?id=7");
}

// A later endApplication() must not overwrite the status, so 0 after 3 still leaves 3. Two
// platforms with the same seed give the same numbers, none of them negative, and ending one of
// them does not disturb its sequence.
TEST(WindowPlatformTest, EndKeepsTheFirstStatusAndRandomFollowsTheSeed) {
    WindowPlatform a(42), b(42);
    EXPECT_FALSE(a.exitStatus());
    a.endApplication(3);
    a.endApplication(0);
    EXPECT_EQ(a.exitStatus(), 3);
    for (int i = 0; i < 5; ++i) {
        const int n = a.randomInt();
        EXPECT_EQ(n, b.randomInt());
        EXPECT_GE(n, 0);
    }
}

TEST(WindowPlatformTest, DebugLinesReachTheTerminalOnlyWhenAskedFor) {
    // Reading the captured text also ends the capture, which is why this can run twice in one
    // test. The message counts as a debug line, so the least priority Info drops it and keeps only
    // the log line.
    auto printed = [](LogPriority least) {
        WindowPlatform platform(1, least);
        testing::internal::CaptureStderr();
        platform.sendMessage("cacheSlot3");
        platform.log(LogPriority::Info, "render", "drawing");
        return testing::internal::GetCapturedStderr();
    };
    EXPECT_EQ(printed(LogPriority::Info), "sugarplum info [render] drawing\n");
    EXPECT_EQ(printed(LogPriority::Debug),
              "sugarplum debug [platform] message: cacheSlot3\nsugarplum info [render] drawing\n");
}

// An absolute XDG_DATA_HOME wins over HOME; otherwise the path falls back to .local/share under
// HOME, which stays set through all three blocks.
TEST(UserDataPathTest, StoreLivesInTheUsersDataDirectory) {
    EnvVar home("HOME", "/home/kid");
    {
        EnvVar xdg("XDG_DATA_HOME", "/data/kid");
        EXPECT_EQ(defaultStorePath(), "/data/kid/sugarplum/settings.sqlite");
    }
    {
        EnvVar xdg("XDG_DATA_HOME", nullptr);
        EXPECT_EQ(defaultStorePath(), "/home/kid/.local/share/sugarplum/settings.sqlite");
    }
    {
        EnvVar xdg("XDG_DATA_HOME", "relative/dir"); // not absolute: ignored
        EXPECT_EQ(defaultStorePath(), "/home/kid/.local/share/sugarplum/settings.sqlite");
    }
}

} // namespace
} // namespace sp::sdl
