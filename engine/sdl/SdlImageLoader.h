#pragma once

#include "services/ImageLoader.h"

#include <SDL.h>

#include <optional>

namespace sp::sdl {

/// A picture decoded into a texture of one SDL renderer; the texture goes with the last
/// sprite that shows the picture.
class SdlPicture final : public ImageData {
public:
    SdlPicture(SDL_Renderer* renderer, SDL_Texture* texture, bool opaque,
               std::optional<SDL_Color> colour = std::nullopt)
        : m_renderer(renderer), m_texture(texture), m_opaque(opaque), m_colour(colour) {}
    ~SdlPicture() override { SDL_DestroyTexture(m_texture); }
    SdlPicture(const SdlPicture&) = delete;
    SdlPicture& operator=(const SdlPicture&) = delete;

    SDL_Renderer* renderer() const { return m_renderer; }
    SDL_Texture* texture() const { return m_texture; }
    /// Whether the file has no transparency at all (a JPEG): it may be copied without blending.
    bool opaque() const { return m_opaque; }
    /// The colour of a picture of one pixel (a part of one colour, stored so).
    std::optional<SDL_Color> colour() const { return m_colour; }

private:
    SDL_Renderer* m_renderer;
    SDL_Texture* m_texture;
    bool m_opaque;
    std::optional<SDL_Color> m_colour;
};

/// A texture of `renderer` holding `decoded` (which stays the caller's); `opaque` tells whether
/// the picture has no alpha channel. Null when SDL cannot make one.
SDL_Texture* pictureTexture(SDL_Renderer* renderer, SDL_Surface* decoded, bool& opaque);

/// The colour of `decoded` when it is one pixel, which the renderer may draw as a fill.
std::optional<SDL_Color> onePixelColour(SDL_Surface* decoded);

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
