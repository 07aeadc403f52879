#pragma once

#include "headless/Screenshooter.h"
#include "sdl/SdlRenderer.h"

#include <SDL.h>

#include <memory>

namespace sp {
class Engine;
}

namespace sp::sdl {

/// Renders frames through the window's drawing code with SDL's software renderer onto an
/// off-screen surface of 1096 x 640 pixels, and writes them as PNG. Needs no display and no
/// SDL video subsystem. Registers itself as the engine's texture release listener.
class OffscreenScreenshooter final : public Screenshooter {
public:
    /// `engine` must outlive the screenshooter.
    explicit OffscreenScreenshooter(Engine& engine, int width = 1096, int height = 640);
    ~OffscreenScreenshooter() override;

    /// False when no software renderer could be made (the reason is logged).
    bool ready() const { return m_renderer != nullptr; }
    bool capture(Director& director, const std::string& pngPath, std::string& error) override;

private:
    Engine& m_engine;
    SDL_Surface* m_surface = nullptr;
    SDL_Renderer* m_sdlRenderer = nullptr;
    std::unique_ptr<SdlRenderer> m_renderer;
};

} // namespace sp::sdl
