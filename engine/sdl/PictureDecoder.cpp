/*
 * Reads a whole picture file into memory, checks its bytes, and only then lets SDL_image decode
 * them into a surface the caller must free.
 */
#include "sdl/PictureDecoder.h"

#include "services/FileBytes.h"
#include "services/PictureCheck.h"

#include <SDL_image.h>

namespace sp::sdl {

SDL_Surface* decodePicture(const std::string& path, std::string& problem) {
    const std::optional<std::vector<std::uint8_t>> bytes = readFileBytes(path);
    if (!bytes) {
        problem = "cannot read the file";
        return nullptr;
    }
    const PictureCheck check = checkPicture(*bytes);
    if (!check.size || !check.problem.empty()) {
        problem = check.problem;
        return nullptr;
    }
    // The stream reads straight from `bytes` without copying, and the 1 makes the load close it
    // even on failure.
    SDL_RWops* source = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    SDL_Surface* surface = source ? IMG_Load_RW(source, 1) : nullptr;
    if (!surface) {
        problem = IMG_GetError();
    }
    return surface;
}

} // namespace sp::sdl
