#pragma once

#include "services/ImageLoader.h"

#include <SDL.h>

namespace sp::sdl {

/// A picture decoded into a texture of one SDL renderer; the texture goes with the last
/// sprite that shows the picture.
class SdlPicture final : public ImageData {
public:
    SdlPicture(SDL_Renderer* renderer, SDL_Texture* texture)
        : m_renderer(renderer), m_texture(texture) {}
    ~SdlPicture() override { SDL_DestroyTexture(m_texture); }
    SdlPicture(const SdlPicture&) = delete;
    SdlPicture& operator=(const SdlPicture&) = delete;

    SDL_Renderer* renderer() const { return m_renderer; }
    SDL_Texture* texture() const { return m_texture; }

private:
    SDL_Renderer* m_renderer;
    SDL_Texture* m_texture;
};

/// The window's picture loader: decodes each picture into a texture of `renderer` as the
/// texture cache loads it, that is while the scene that shows it is built, so nothing is
/// decoded during play. A picture that does not decode keeps the size its header gives and no
/// pixels (the renderer reports it and draws the placeholder). Textures must go before
/// `renderer` does.
class SdlImageLoader final : public ImageLoader {
public:
    explicit SdlImageLoader(SDL_Renderer* renderer) : m_renderer(renderer) {}
    std::optional<LoadedImage> load(const std::string& path) override;

private:
    SDL_Renderer* m_renderer;
};

} // namespace sp::sdl
