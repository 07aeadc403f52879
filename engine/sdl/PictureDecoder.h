#pragma once

#include <SDL.h>

#include <string>

namespace sp::sdl {

/// Decodes the picture at `path` once its bytes have passed the check that keeps damaged files
/// from the decoder (services/PictureCheck.h); null, with `problem` saying why, when they fail
/// it or the decoder refuses them. Safe on any thread once SDL_image is started.
SDL_Surface* decodePicture(const std::string& path, std::string& problem);

} // namespace sp::sdl
