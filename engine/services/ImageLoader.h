#pragma once

#include "base/Size.h"

#include <memory>
#include <optional>
#include <string>

namespace sp {

/// Pixels as a backend keeps them; the engine only passes them to the renderer.
class ImageData {
public:
    virtual ~ImageData() = default;
};

struct LoadedImage {
    Size size;
    std::shared_ptr<ImageData> pixels;
};

/// Reads picture files for the texture cache.
class ImageLoader {
public:
    virtual ~ImageLoader() = default;
    /// The picture at `path`, or nothing when it is missing or unreadable.
    virtual std::optional<LoadedImage> load(const std::string& path) = 0;
};

} // namespace sp
