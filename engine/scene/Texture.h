#pragma once

#include "base/Size.h"
#include "services/ImageLoader.h"

#include <memory>
#include <string>

namespace sp {

/// A loaded picture, shared by every sprite that shows it.
struct Texture {
    std::string name;
    Size size;
    std::shared_ptr<ImageData> pixels;
    /// True when the file could not be read: the renderer draws a placeholder of `size`.
    bool placeholder = false;
};

using TexturePtr = std::shared_ptr<const Texture>;

} // namespace sp
