/*
 * Answers with the size alone: `pixels` is null even on success, so callers must not read through
 * it.
 */
#include "services/ImageHeaderLoader.h"

#include "services/PictureCheck.h"

namespace sp {

std::optional<LoadedImage> ImageHeaderLoader::load(const std::string& path) {
    const std::optional<Size> size = pictureHeaderSize(path);
    if (!size) {
        return std::nullopt;
    }
    return LoadedImage{*size, nullptr};
}

} // namespace sp
