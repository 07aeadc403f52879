#include "sdl/OffscreenScreenshooter.h"

#include "base/Log.h"
#include "runtime/Engine.h"

#include <SDL_image.h>

namespace sp::sdl {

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
    // speed does not matter.
    m_renderer = std::make_unique<SdlRenderer>(
        m_sdlRenderer, engine.assets(), engine.log(),
        SdlRendererOptions{engine.director().designSize(), false, true});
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
    const bool ok = IMG_SavePNG(rgb, pngPath.c_str()) == 0;
    if (!ok) {
        error = IMG_GetError();
    }
    SDL_FreeSurface(rgb);
    return ok;
}

} // namespace sp::sdl
