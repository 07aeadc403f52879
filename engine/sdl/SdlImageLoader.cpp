#include "sdl/SdlImageLoader.h"

#include "services/ImageHeaderLoader.h"

#include <SDL_image.h>

namespace sp::sdl {

std::optional<LoadedImage> SdlImageLoader::load(const std::string& path) {
    SDL_Surface* surface = IMG_Load(path.c_str());
    SDL_Texture* texture = surface ? SDL_CreateTextureFromSurface(m_renderer, surface) : nullptr;
    if (!texture) {
        if (surface) {
            SDL_FreeSurface(surface);
        }
        return ImageHeaderLoader().load(path);
    }
    const Size size{static_cast<float>(surface->w), static_cast<float>(surface->h)};
    SDL_FreeSurface(surface);
    return LoadedImage{size, std::make_shared<SdlPicture>(m_renderer, texture)};
}

} // namespace sp::sdl
