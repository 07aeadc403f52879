#pragma once

#include "base/Rect.h"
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
    /// it trimmed. The stored pixels are stretched over `storedSize` (a part of one colour is
    /// stored as one pixel).
    Vec2 storedOffset;
    Size storedSize;
    std::shared_ptr<ImageData> pixels;
    /// True when the file could not be read: the renderer draws a placeholder of `size`.
    bool placeholder = false;
};

using TexturePtr = std::shared_ptr<const Texture>;

/// Where `texture`'s stored part lies in a content rectangle (0, 0, `content`) showing the whole
/// picture, in that rectangle's own coordinates (y up).
inline Rect storedRect(const Texture& texture, Size content) {
    const float sx = content.width / texture.size.width;
    const float sy = content.height / texture.size.height;
    const float bottom = texture.size.height - texture.storedOffset.y - texture.storedSize.height;
    return {{texture.storedOffset.x * sx, bottom * sy},
            {texture.storedSize.width * sx, texture.storedSize.height * sy}};
}

} // namespace sp
