// F11 in the real binary on a real X server, without a window manager (a kiosk session) and
// under one (openbox): Xvfb for the screen, xdotool for the keyboard and the mouse. Skipped
// where a tool is missing.
#include "game/support/GameRun.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr int kScreenWidth = 1280, kScreenHeight = 800;

bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        if (!dir.empty() && access((fs::path(dir) / program).c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

/// A program started without a shell, its standard output and error into `output` (and
/// descriptor 3 into `fd3`, when given); stopped (SIGTERM) when it goes out of scope.
class Child {
public:
    Child(std::vector<std::string> argv, std::vector<std::string> env = {},
          const std::string& output = "/dev/null", const std::string& fd3 = {}) {
        // The inherited environment, with `env`'s variables in place of those of the same name.
        std::vector<std::string> environment = env;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            const std::string name = entry.substr(0, entry.find('=') + 1);
            if (std::none_of(env.begin(), env.end(),
                             [&](const std::string& v) { return v.starts_with(name); })) {
                environment.push_back(entry);
            }
        }
        std::vector<char*> args, envp;
        for (auto& a : argv) {
            args.push_back(a.data());
        }
        args.push_back(nullptr);
        for (auto& e : environment) {
            envp.push_back(e.data());
        }
        envp.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_adddup2(&files, 1, 2);
        if (!fd3.empty()) {
            posix_spawn_file_actions_addopen(&files, 3, fd3.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                             0644);
        }
        if (posix_spawnp(&m_pid, args[0], &files, nullptr, args.data(), envp.data()) != 0) {
            m_pid = -1;
        }
        posix_spawn_file_actions_destroy(&files);
    }
    ~Child() { stop(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    /// Waits up to `seconds` for it to end by itself, then stops it; returns its exit status.
    int finish(double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (m_pid > 0 && std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                return m_status;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return stop();
    }
    /// Ends it politely and returns its exit status (-1 when it did not exit).
    int stop() {
        if (m_pid <= 0) {
            return m_status;
        }
        kill(m_pid, SIGTERM);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
        m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return m_status;
    }

private:
    pid_t m_pid = -1;
    int m_status = -1;
};

std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

/// Runs a program on `display` to its end; returns what it printed.
std::string capture(std::vector<std::string> argv, const std::string& display) {
    const fs::path out = fs::path(testing::TempDir()) / ("capture_" + std::to_string(getpid()));
    Child(std::move(argv), {"DISPLAY=" + display}, out.string()).finish(10);
    return readFile(out);
}

bool eventually(const std::function<bool()>& condition, double seconds = 40) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return condition();
}

/// Whether the X server on `display` takes a client: on a loaded machine a game started the
/// moment the number is written has been seen to find no server yet.
bool acceptsClients(const std::string& display) {
    return eventually(
        [&] {
            // Its width and height; an error (on the same output) starts otherwise.
            const std::string size = capture({"xdotool", "getdisplaygeometry"}, display);
            return !size.empty() && std::isdigit(static_cast<unsigned char>(size[0]));
        },
        20);
}

/// Held while an X server starts. Xvfb picks its display number by trying sockets, and of two
/// started at once the later can take the same number's socket away from the earlier: the tests
/// start theirs one at a time, each until its server takes a client.
class XStartLock {
public:
    XStartLock()
        : m_fd(open("/tmp/sugarplum-tests-xvfb.lock", O_CREAT | O_RDWR | O_CLOEXEC, 0666)) {
        if (m_fd >= 0) {
            flock(m_fd, LOCK_EX);
        }
    }
    ~XStartLock() {
        if (m_fd >= 0) {
            close(m_fd);
        }
    }
    XStartLock(const XStartLock&) = delete;
    XStartLock& operator=(const XStartLock&) = delete;

private:
    int m_fd;
};

struct Rgb {
    int r = 0, g = 0, b = 0;
};

/// The X screen as a picture.
class ScreenShot {
public:
    ScreenShot(const std::string& display, const fs::path& file) {
        capture({"import", "-display", display, "-window", "root", file.string()}, display);
        m_surface = IMG_Load(file.c_str());
        if (m_surface) {
            SDL_Surface* rgb = SDL_ConvertSurfaceFormat(m_surface, SDL_PIXELFORMAT_RGB888, 0);
            SDL_FreeSurface(m_surface);
            m_surface = rgb;
        }
    }
    ~ScreenShot() { SDL_FreeSurface(m_surface); }
    bool ok() const { return m_surface != nullptr; }
    /// The colour at screen pixel (x, y) from the top left.
    Rgb at(int x, int y) const {
        const auto* row =
            static_cast<const std::uint8_t*>(m_surface->pixels) + y * m_surface->pitch;
        const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(row)[x];
        return {static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff),
                static_cast<int>(p & 0xff)};
    }

private:
    SDL_Surface* m_surface = nullptr;
};

/// The window's place and size on the screen, from xwininfo: {x, y, width, height}.
std::vector<int> geometry(const std::string& display, const std::string& window) {
    const std::string info = capture({"xwininfo", "-id", window}, display);
    std::vector<int> g;
    for (const char* key :
         {"Absolute upper-left X:", "Absolute upper-left Y:", "Width:", "Height:"}) {
        const auto at = info.find(key);
        g.push_back(at == std::string::npos ? -1 : std::atoi(info.c_str() + at + strlen(key)));
    }
    return g;
}

class Fullscreen : public testing::TestWithParam<bool> {};

TEST_P(Fullscreen, F11ShowsTheWholeGameInItsShapeClicksLandAndF11Restores) {
    const bool windowManager = GetParam();
    if (!onPath("Xvfb") || !onPath("xdotool") || !onPath("import") || !onPath("xwininfo") ||
        !onPath("xprop") || (windowManager && !onPath("openbox"))) {
        GTEST_SKIP() << "needs Xvfb, xdotool, xwininfo, xprop, ImageMagick's import (and openbox)";
    }
    const fs::path dir = fs::path(testing::TempDir()) /
                         ("fullscreen_" + std::to_string(getpid()) + (windowManager ? "_wm" : ""));
    fs::remove_all(dir);
    fs::create_directories(dir);

    // A display of its own: Xvfb picks a free number and writes it into a file.
    const fs::path displayFile = dir / "display";
    std::optional<XStartLock> starting(std::in_place);
    Child xvfb({"Xvfb", "-displayfd", "3", "-screen", "0",
                std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24",
                "-nolisten", "tcp"},
               {}, (dir / "xvfb.log").string(), displayFile.string());
    ASSERT_TRUE(eventually([&] { return !readFile(displayFile).empty(); }, 20));
    const std::string display = ":" + std::to_string(std::atoi(readFile(displayFile).c_str()));
    ASSERT_TRUE(acceptsClients(display)) << display << ": " << readFile(dir / "xvfb.log");
    starting.reset();
    std::unique_ptr<Child> openbox;
    if (windowManager) {
        openbox = std::make_unique<Child>(std::vector<std::string>{"openbox"},
                                          std::vector<std::string>{"DISPLAY=" + display},
                                          (dir / "openbox.log").string());
        ASSERT_TRUE(eventually(
            [&] {
                return capture({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, display)
                           .find("window id") != std::string::npos;
            },
            20))
            << "openbox did not start on " << display << ": " << readFile(dir / "openbox.log");
    }

    const fs::path record = dir / "session.txt";
    Child game({SP_GAME_BINARY, "--store", (dir / "settings.sqlite").string(), "--record",
                record.string(), "--no-gate"},
               {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                // X's and the GL driver's own allocations are not ours to account for.
                "ASAN_OPTIONS=detect_leaks=0"},
               (dir / "game.log").string());
    std::string window;
    ASSERT_TRUE(eventually([&] {
        window = capture({"xdotool", "search", "--name", "^Sugarplum$"}, display);
        return !window.empty();
    })) << readFile(dir / "game.log");
    window = window.substr(0, window.find('\n'));
    const std::vector<int> windowed = geometry(display, window);
    ASSERT_EQ(windowed[2], 1096);
    ASSERT_EQ(windowed[3], 640);

    // The home menu is up once its play button shows (green) in the window.
    auto shot = [&] { return ScreenShot(display, dir / "screen.png"); };
    auto green = [](Rgb c) { return c.g > 150 && c.r < 170 && c.b < 150; };
    ASSERT_TRUE(eventually([&] {
        const ScreenShot s = shot();
        return s.ok() && green(s.at(windowed[0] + 608, windowed[1] + 640 - 320 - 60));
    })) << readFile(dir / "game.log");

    // F11: the window covers the screen (16:10), showing the whole design area scaled alike
    // both ways, centred, the home menu's picture filling the margins above and below.
    capture({"xdotool", "mousemove", "640", "400"}, display);
    capture({"xdotool", "key", "F11"}, display);
    ASSERT_TRUE(eventually(
        [&] {
            return geometry(display, window) == std::vector<int>{0, 0, kScreenWidth, kScreenHeight};
        },
        10))
        << "the window did not cover the screen";
    const float scale = std::min(kScreenWidth / 1096.0f, kScreenHeight / 640.0f);
    const float top = (kScreenHeight - 640 * scale) / 2;
    auto screen = [&](float x, float y) {
        return SDL_Point{static_cast<int>(x * scale), static_cast<int>(top + (640 - y) * scale)};
    };
    // The blue sound toggle near the top left corner and the orange rate-us button near the
    // bottom right are where the scaled design area puts them; no black bar above or below.
    ASSERT_TRUE(eventually(
        [&] {
            const ScreenShot s = shot();
            if (!s.ok()) {
                return false;
            }
            const SDL_Point sound = screen(60, 550), rate = screen(938, 50),
                            play = screen(608, 260);
            const Rgb a = s.at(sound.x, sound.y), b = s.at(rate.x, rate.y);
            const Rgb above = s.at(kScreenWidth / 2, 2),
                      below = s.at(kScreenWidth / 2, kScreenHeight - 3);
            return a.b > a.r + 60 && b.r > 200 && b.g > 120 && b.g < 200 && b.b < 120 &&
                   green(s.at(play.x, play.y)) && above.r + above.g + above.b > 150 &&
                   below.r + below.g + below.b > 150;
        },
        10));

    // A click on the play button lands on it.
    const SDL_Point play = screen(608, 320);
    capture({"xdotool", "mousemove", std::to_string(play.x), std::to_string(play.y), "click", "1"},
            display);
    ASSERT_TRUE(eventually([&] { return readFile(record).find("\nup ") != std::string::npos; }));

    // F11 again: the window as it was.
    capture({"xdotool", "key", "F11"}, display);
    EXPECT_TRUE(eventually([&] { return geometry(display, window) == windowed; }, 10))
        << "the window did not come back";
    EXPECT_EQ(game.stop(), 0) << readFile(dir / "game.log");
    openbox.reset();
    xvfb.stop();

    // The recorded click is on the button, and replayed it leads where it did: the chooser.
    const std::string script = readFile(record);
    const auto down = script.find("\ndown ");
    ASSERT_NE(down, std::string::npos) << script;
    float x = 0, y = 0;
    ASSERT_EQ(std::sscanf(script.c_str() + down, "\ndown %f %f", &x, &y), 2);
    EXPECT_NEAR(x, 608, 2);
    EXPECT_NEAR(y, 320, 2);
    const sptest::GameRun replay = sptest::runGame(script + "wait 1.5\n");
    ASSERT_EQ(replay.status, 0) << replay.errors;
    EXPECT_EQ(replay.all("scene", "class", "Selection1").size(), 1u);
    fs::remove_all(dir);
}

/// Width over height of the home menu's round play button on screen: a chord of its green
/// face across, below the play sign, over the chord as far from its centre upright. A circle
/// gives 1 however large it is drawn.
double playButtonShape(const ScreenShot& s, SDL_Point centre, float scale) {
    auto green = [&](int x, int y) {
        const Rgb c = s.at(x, y);
        return c.g > 150 && c.r < 170 && c.b < 150;
    };
    auto run = [&](int x, int y, int dx, int dy) {
        int a = 0, b = 0;
        while (a < 400 && green(x - (a + 1) * dx, y - (a + 1) * dy)) {
            ++a;
        }
        while (b < 400 && green(x + (b + 1) * dx, y + (b + 1) * dy)) {
            ++b;
        }
        return std::pair{a, b};
    };
    const int d = static_cast<int>(55 * scale);
    int cx = centre.x, cy = centre.y;
    for (int i = 0; i < 3; ++i) {
        const auto [l, r] = run(cx, cy + d, 1, 0);
        cx += (r - l) / 2;
        const auto [u, w] = run(cx + d, cy, 0, 1);
        cy += (w - u) / 2;
    }
    const auto [l, r] = run(cx, cy + d, 1, 0);
    const auto [u, w] = run(cx + d, cy, 0, 1);
    return (l + r + 1.0) / (u + w + 1.0);
}

TEST(WindowShape, AResizedWindowKeepsThePicturesShapeFillsItAndTurnsToTheCardInPortrait) {
    if (!onPath("Xvfb") || !onPath("xdotool") || !onPath("import") || !onPath("xwininfo")) {
        GTEST_SKIP() << "needs Xvfb, xdotool, xwininfo and ImageMagick's import";
    }
    const fs::path dir = fs::path(testing::TempDir()) / ("shape_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path displayFile = dir / "display";
    std::optional<XStartLock> starting(std::in_place);
    Child xvfb({"Xvfb", "-displayfd", "3", "-screen", "0", "1400x1100x24", "-nolisten", "tcp"}, {},
               (dir / "xvfb.log").string(), displayFile.string());
    ASSERT_TRUE(eventually([&] { return !readFile(displayFile).empty(); }, 20));
    const std::string display = ":" + std::to_string(std::atoi(readFile(displayFile).c_str()));
    ASSERT_TRUE(acceptsClients(display)) << display << ": " << readFile(dir / "xvfb.log");
    starting.reset();
    Child game({SP_GAME_BINARY, "--store", (dir / "settings.sqlite").string(), "--no-gate"},
               {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                "ASAN_OPTIONS=detect_leaks=0"},
               (dir / "game.log").string());
    std::string window;
    ASSERT_TRUE(eventually([&] {
        window = capture({"xdotool", "search", "--name", "^Sugarplum$"}, display);
        return !window.empty();
    })) << readFile(dir / "game.log");
    window = window.substr(0, window.find('\n'));
    auto shot = [&] { return ScreenShot(display, dir / "screen.png"); };

    struct Size {
        int w, h;
    };
    for (const Size size : {Size{1280, 800}, Size{1024, 768}, Size{1280, 640}}) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        capture({"xdotool", "windowsize", window, std::to_string(size.w), std::to_string(size.h),
                 "windowmove", window, "0", "0"},
                display);
        ASSERT_TRUE(eventually(
            [&] {
                return geometry(display, window) == std::vector<int>{0, 0, size.w, size.h};
            },
            10));
        const float scale = std::min(size.w / 1096.0f, size.h / 640.0f);
        const SDL_Point play{static_cast<int>((size.w - 1096 * scale) / 2 + 608 * scale),
                             static_cast<int>((size.h - 640 * scale) / 2 + 320 * scale)};
        double shape = 0;
        bool filled = false;
        // The play button is round, and no corner or edge of the window is black.
        EXPECT_TRUE(eventually(
            [&] {
                const ScreenShot s = shot();
                if (!s.ok()) {
                    return false;
                }
                shape = playButtonShape(s, play, scale);
                filled = true;
                for (const SDL_Point p :
                     {SDL_Point{1, 1}, SDL_Point{size.w / 2, 1}, SDL_Point{size.w - 2, size.h / 2},
                      SDL_Point{1, size.h / 2}, SDL_Point{size.w / 2, size.h - 2}}) {
                    const Rgb c = s.at(p.x, p.y);
                    filled = filled && c.r + c.g + c.b > 60;
                }
                return filled && std::abs(shape - 1) <= 0.02;
            },
            15))
            << "shape " << shape << ", filled " << filled;
    }
    // Taller than wide: the card of a device turning, no game behind it, then the game again.
    capture({"xdotool", "windowsize", window, "600", "900"}, display);
    EXPECT_TRUE(eventually(
        [&] {
            const ScreenShot s = shot();
            const Rgb top = s.ok() ? s.at(300, 40) : Rgb{};
            const Rgb middle = s.ok() ? s.at(300, 450) : Rgb{};
            // The card's paper colour at the top, the device's blue in the middle.
            return top.r > 240 && top.g > 220 && top.b > 180 && middle.b > middle.r + 40;
        },
        15));
    capture({"xdotool", "windowsize", window, "1024", "768"}, display);
    EXPECT_TRUE(eventually(
        [&] {
            const ScreenShot s = shot();
            return s.ok() && std::abs(playButtonShape(s, {568, 384}, 1024 / 1096.0f) - 1) <= 0.02;
        },
        15));
    EXPECT_EQ(game.stop(), 0) << readFile(dir / "game.log");
    xvfb.stop();
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(X11, Fullscreen, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "UnderAWindowManager" : "WithoutAWindowManager";
                         });

} // namespace
