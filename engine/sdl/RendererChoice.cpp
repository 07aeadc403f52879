/*
 * Picks the SDL renderer for a window, accelerated or software, from the name the OpenGL driver
 * gives itself. GlProbe forks a child that reads that name and sends it through a pipe, and
 * answer() collects it in the parent. openRenderer() uses the name only for an automatic choice,
 * and falls back to software drawing if the accelerated renderer cannot be made.
 */
#include "sdl/RendererChoice.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace sp::sdl {

namespace {

constexpr unsigned kGlRenderer = 0x1F01;

/// GL_RENDERER of the OpenGL a window would get, read on a hidden window of its own so the
/// game's window never becomes an OpenGL one when it is not going to draw with it; empty when
/// there is no OpenGL.
std::string probeGlRenderer() {
    SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!probe) {
        return {};
    }
    std::string name;
    // Creating the context also makes it current, which glGetString needs.
    if (SDL_GLContext context = SDL_GL_CreateContext(probe)) {
        using GetString = const unsigned char* (*)(unsigned);
        auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        if (const unsigned char* text = getString ? getString(kGlRenderer) : nullptr) {
            // Copied while the context still exists, as the text belongs to the driver.
            name = reinterpret_cast<const char*>(text);
        }
        SDL_GL_DeleteContext(context);
    }
    SDL_DestroyWindow(probe);
    return name;
}

SDL_Renderer* openSoftware(SDL_Window* window) {
    // Straight onto the window's surface: SDL would otherwise put the surface in an OpenGL
    // texture, which is what software drawing is chosen to avoid.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

} // namespace

bool mayHaveGraphicsCard() {
#ifdef __linux__
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ignored)) {
        // A prefix test: renderD128 counts, card0 does not. If the directory cannot be opened, the
        // loop has no entries to visit.
        if (entry.path().filename().string().rfind("renderD", 0) == 0) {
            return true;
        }
    }
    return std::filesystem::exists("/dev/nvidia0", ignored);
#else
    return true;
#endif
}

GlProbe::GlProbe() {
    int fds[2];
    // On failure m_pipe stays -1, and answer() then returns an empty name.
    if (pipe(fds) != 0) {
        return;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::string name;
        if (SDL_Init(SDL_INIT_VIDEO) == 0) {
            name = probeGlRenderer();
        }
        // With no name nothing is sent, and the parent sees only the end of the pipe.
        [[maybe_unused]] const ssize_t written = write(fds[1], name.data(), name.size());
        _exit(0); // nothing of the game's to flush or clean up here
    }
    // The parent must drop its writing end, or its read would never report the end after the child
    // exits.
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return;
    }
    m_pipe = fds[0];
    m_pid = pid;
}

GlProbe::~GlProbe() {
    if (m_pipe >= 0) {
        close(m_pipe);
    }
    if (m_pid > 0) {
        // The child may still be busy in the driver; killing it first keeps waitpid from blocking
        // for long, and waiting leaves no zombie.
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
}

// Works once: the pipe is closed afterwards, so a second call returns an empty name.
std::string GlProbe::answer() {
    std::string name;
    if (m_pipe < 0) {
        return name;
    }
    pollfd wanted{m_pipe, POLLIN, 0};
    char buffer[256];
    bool ended = false;
    // The 2000 milliseconds apply to each wait. When the child exits, poll wakes for the closed
    // pipe and read returns 0, which marks a complete answer.
    while (poll(&wanted, 1, 2000) > 0) {
        const ssize_t got = read(m_pipe, buffer, sizeof buffer);
        if (got <= 0) {
            ended = got == 0;
            break;
        }
        name.append(buffer, static_cast<std::size_t>(got));
    }
    close(m_pipe);
    m_pipe = -1;
    // A child that has not finished is left for the destructor to kill, because waiting for it
    // here could block.
    if (ended) {
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
    return name;
}

std::optional<RendererKind> rendererKindNamed(const std::string& name) {
    if (name == "auto") {
        return RendererKind::Automatic;
    }
    if (name == "software") {
        return RendererKind::Software;
    }
    if (name == "accelerated") {
        return RendererKind::Accelerated;
    }
    return std::nullopt;
}

bool isSoftwareRasteriser(const std::string& glRenderer) {
    std::string lower = glRenderer;
    // The cast to unsigned char matters: tolower is undefined for negative values other than EOF.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "software rasterizer"}) {
        if (lower.find(name) != std::string::npos) {
            return true;
        }
    }
    return false;
}

SDL_Renderer* openRenderer(SDL_Window* window, RendererKind kind, GlProbe* probe,
                           std::string& why) {
    if (kind == RendererKind::Automatic) {
        // Without a probe the driver is loaded into this process.
        const std::string gl = probe ? probe->answer() : probeGlRenderer();
        if (gl.empty()) {
            kind = RendererKind::Accelerated;
            why = "no OpenGL; SDL picks";
        } else if (isSoftwareRasteriser(gl)) {
            kind = RendererKind::Software;
            why = "the only OpenGL is the software rasteriser " + gl;
        } else {
            kind = RendererKind::Accelerated;
            why = "OpenGL on " + gl;
        }
    } else if (why.empty()) {
        // A reason the caller already put in is kept for an explicit kind; an automatic choice
        // overwrites it.
        why = "as asked";
    }
    SDL_Renderer* renderer = nullptr;
    if (kind == RendererKind::Accelerated) {
        renderer =
            SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!renderer) {
            // The error is read now, before the software attempt can replace it.
            why += "; no accelerated renderer (" + std::string(SDL_GetError()) + ")";
        }
    }
    // Reached both when software was chosen and when acceleration failed.
    if (!renderer) {
        renderer = openSoftware(window);
    }
    return renderer;
}

} // namespace sp::sdl
