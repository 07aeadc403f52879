#include "sdl/RendererChoice.h"

#include <algorithm>
#include <cctype>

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
    if (SDL_GLContext context = SDL_GL_CreateContext(probe)) {
        using GetString = const unsigned char* (*)(unsigned);
        auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        if (const unsigned char* text = getString ? getString(kGlRenderer) : nullptr) {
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
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "software rasterizer"}) {
        if (lower.find(name) != std::string::npos) {
            return true;
        }
    }
    return false;
}

SDL_Renderer* openRenderer(SDL_Window* window, RendererKind kind, std::string& why) {
    if (kind == RendererKind::Automatic) {
        const std::string gl = probeGlRenderer();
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
    } else {
        why = "as asked";
    }
    SDL_Renderer* renderer = nullptr;
    if (kind == RendererKind::Accelerated) {
        renderer =
            SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!renderer) {
            why += "; no accelerated renderer (" + std::string(SDL_GetError()) + ")";
        }
    }
    if (!renderer) {
        renderer = openSoftware(window);
    }
    return renderer;
}

} // namespace sp::sdl
