#include "sdl/OffscreenScreenshooter.h"

#include "base/Log.h"
#include "runtime/Engine.h"

#include <SDL_image.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace sp::sdl {

namespace {

/// SDL output that appends to a byte vector, so a PNG is encoded whole before any file is
/// touched.
SDL_RWops* vectorWriter(std::vector<unsigned char>& bytes) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) {
        return nullptr;
    }
    rw->hidden.unknown.data1 = &bytes;
    rw->size = [](SDL_RWops* self) -> Sint64 {
        return static_cast<Sint64>(
            static_cast<std::vector<unsigned char>*>(self->hidden.unknown.data1)->size());
    };
    rw->seek = [](SDL_RWops* self, Sint64, int whence) -> Sint64 {
        // Only asked where the end is; PNG output never moves back.
        return whence == RW_SEEK_CUR || whence == RW_SEEK_END ? self->size(self) : -1;
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
        auto* out = static_cast<std::vector<unsigned char>*>(self->hidden.unknown.data1);
        const auto* from = static_cast<const unsigned char*>(data);
        out->insert(out->end(), from, from + size * count);
        return count;
    };
    rw->close = [](SDL_RWops* self) -> int {
        SDL_FreeRW(self);
        return 0;
    };
    return rw;
}

/// Writes `bytes` to `path`, checking every step: a full disk shows only at the flush or the
/// close.
bool writeFile(const std::string& path, const std::vector<unsigned char>& bytes,
               std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = std::strerror(errno);
        return false;
    }
    const bool written =
        std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0;
    if (!written) {
        error = std::strerror(errno);
    }
    const bool closed = std::fclose(file) == 0;
    if (written && !closed) {
        error = std::strerror(errno);
    }
    return written && closed;
}

} // namespace

OffscreenScreenshooter::OffscreenScreenshooter(Engine& engine, int width, int height)
    : m_engine(engine) {
    m_surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (m_surface) {
        m_sdlRenderer = SDL_CreateSoftwareRenderer(m_surface);
    }
    if (!m_sdlRenderer) {
        engine.log().log(LogPriority::Error, "render",
                         std::string("no software renderer for screenshots: ") + SDL_GetError());
        return;
    }
    // Smoothed like a window on a graphics card, which is what a screenshot stands for; its
    // speed does not matter, so no scenery's picture is kept either.
    m_renderer = std::make_unique<SdlRenderer>(
        m_sdlRenderer, engine.assets(), engine.log(),
        SdlRendererOptions{.designSize = engine.director().designSize(),
                           .present = false,
                           .smooth = true,
                           .backdrop = false});
    engine.textures().setReleaseListener(
        [this](const std::string& name) { m_renderer->releaseTexture(name); });
}

OffscreenScreenshooter::~OffscreenScreenshooter() {
    if (m_renderer) {
        m_engine.textures().setReleaseListener({});
    }
    m_renderer.reset();
    if (m_sdlRenderer) {
        SDL_DestroyRenderer(m_sdlRenderer);
    }
    if (m_surface) {
        SDL_FreeSurface(m_surface);
    }
}

bool OffscreenScreenshooter::capture(Director& director, const std::string& pngPath,
                                     std::string& error) {
    if (!m_renderer) {
        error = "no software renderer";
        return false;
    }
    // The overlay never shows in a screenshot: it belongs to the window's frame timing.
    director.draw(*m_renderer, nullptr);
    // Written without alpha: a PNG viewer must show exactly what the window shows.
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(m_surface, SDL_PIXELFORMAT_RGB24, 0);
    if (!rgb) {
        error = SDL_GetError();
        return false;
    }
    std::vector<unsigned char> png;
    SDL_RWops* out = vectorWriter(png);
    const bool encoded = out && IMG_SavePNG_RW(rgb, out, 1) == 0;
    SDL_FreeSurface(rgb);
    if (!encoded) {
        error = out ? IMG_GetError() : SDL_GetError();
        return false;
    }
    return writeFile(pngPath, png, error);
}

} // namespace sp::sdl
