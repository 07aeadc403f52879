#pragma once

#include "services/ImageLoader.h"

namespace sp {

/// Reads a picture's size from its PNG or JPEG header, without decoding pixels: the backends
/// decode what they draw themselves, so building a scene costs no decoding.
class ImageHeaderLoader final : public ImageLoader {
public:
    std::optional<LoadedImage> load(const std::string& path) override;
};

} // namespace sp
