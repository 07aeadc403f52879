#include "sdl/SdlImageLoader.h"

#include "services/ImageHeaderLoader.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace sp::sdl {

namespace {

/// An ARGB texture of an opaque picture, converted a band of rows at a time: a whole converted
/// copy would briefly hold one more screenful of pixels while the scene is built.
SDL_Texture* argbTexture(SDL_Renderer* renderer, SDL_Surface* decoded) {
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_STATIC, decoded->w, decoded->h);
    if (!texture) {
        return nullptr;
    }
    constexpr int kBandRows = 32;
    const int pitch = decoded->w * 4;
    std::vector<std::uint32_t> band(static_cast<std::size_t>(decoded->w) * kBandRows);
    for (int y = 0; y < decoded->h; y += kBandRows) {
        const SDL_Rect rows{0, y, decoded->w, std::min(kBandRows, decoded->h - y)};
        const auto* source = static_cast<const std::uint8_t*>(decoded->pixels) + y * decoded->pitch;
        if (SDL_ConvertPixels(rows.w, rows.h, decoded->format->format, source, decoded->pitch,
                              SDL_PIXELFORMAT_ARGB8888, band.data(), pitch) != 0 ||
            SDL_UpdateTexture(texture, &rows, band.data(), pitch) != 0) {
            SDL_DestroyTexture(texture);
            return nullptr;
        }
    }
    return texture;
}

} // namespace

SDL_Texture* pictureTexture(SDL_Renderer* renderer, SDL_Surface* decoded, bool& opaque) {
    opaque = !SDL_ISPIXELFORMAT_ALPHA(decoded->format->format);
    if (!opaque) {
        return SDL_CreateTextureFromSurface(renderer, decoded);
    }
    // SDL's software renderer blends a texture without alpha channel many times slower than
    // one with it, and copies it only where it is drawn whole: in ARGB it can do both quickly.
    if (!SDL_ISPIXELFORMAT_INDEXED(decoded->format->format) && !SDL_HasColorKey(decoded)) {
        return argbTexture(renderer, decoded);
    }
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) {
        return nullptr;
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, argb);
    SDL_FreeSurface(argb);
    return texture;
}

std::optional<SDL_Color> onePixelColour(SDL_Surface* decoded) {
    std::uint32_t argb = 0;
    if (decoded->w != 1 || decoded->h != 1 ||
        SDL_ConvertPixels(1, 1, decoded->format->format, decoded->pixels, decoded->pitch,
                          SDL_PIXELFORMAT_ARGB8888, &argb, 4) != 0) {
        return std::nullopt;
    }
    return SDL_Color{static_cast<Uint8>(argb >> 16), static_cast<Uint8>(argb >> 8),
                     static_cast<Uint8>(argb), static_cast<Uint8>(argb >> 24)};
}

std::optional<LoadedImage> SdlImageLoader::load(const std::string& path) {
    SDL_Surface* surface = IMG_Load(path.c_str());
    bool opaque = false;
    SDL_Texture* texture = surface ? pictureTexture(m_renderer, surface, opaque) : nullptr;
    if (!texture) {
        if (surface) {
            SDL_FreeSurface(surface);
        }
        return ImageHeaderLoader().load(path);
    }
    const Size size{static_cast<float>(surface->w), static_cast<float>(surface->h)};
    const std::optional<SDL_Color> colour = onePixelColour(surface);
    SDL_FreeSurface(surface);
    return LoadedImage{size, std::make_shared<SdlPicture>(m_renderer, texture, opaque, colour)};
}

} // namespace sp::sdl
