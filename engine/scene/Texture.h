#pragma once

#include "base/Size.h"
#include "base/Vec2.h"
#include "services/ImageLoader.h"

#include <memory>
#include <string>

namespace sp {

/// A loaded picture, shared by every sprite that shows it.
struct Texture {
    std::string name;
    /// The whole picture's size: what a sprite showing it takes as its content size.
    Size size;
    /// The part of the picture that is stored and drawn, in pixels from the whole picture's
    /// top-left corner; the rest of it is transparent. The whole picture unless the assets store
    /// it trimmed.
    Vec2 storedOffset;
    Size storedSize;
    std::shared_ptr<ImageData> pixels;
    /// True when the file could not be read: the renderer draws a placeholder of `size`.
    bool placeholder = false;
};

using TexturePtr = std::shared_ptr<const Texture>;

} // namespace sp
