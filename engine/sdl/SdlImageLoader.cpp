#include "sdl/SdlImageLoader.h"

#include "services/ImageHeaderLoader.h"

#include <SDL_image.h>

namespace sp::sdl {

SDL_Texture* pictureTexture(SDL_Renderer* renderer, SDL_Surface* decoded, bool& opaque) {
    opaque = !SDL_ISPIXELFORMAT_ALPHA(decoded->format->format);
    if (!opaque) {
        return SDL_CreateTextureFromSurface(renderer, decoded);
    }
    // SDL's software renderer blends a texture without alpha channel many times slower than
    // one with it, and copies it only where it is drawn whole: in ARGB it can do both quickly.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) {
        return nullptr;
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, argb);
    SDL_FreeSurface(argb);
    return texture;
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
    SDL_FreeSurface(surface);
    return LoadedImage{size, std::make_shared<SdlPicture>(m_renderer, texture, opaque)};
}

} // namespace sp::sdl
