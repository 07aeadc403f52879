#pragma once

#include "base/Rect.h"
#include "base/Size.h"
#include "base/Vec2.h"
#include "services/ImageLoader.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace sp {

/// One colour covering a rectangle of a picture around its stored part: the even dim of a
/// full-screen panel, stored as its board alone. Placed as the stored part is, in pixels from the
/// whole picture's top-left corner (design points once loaded); it may reach beyond the picture's
/// box, as scenery kept for the margins does.
struct TextureFill {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    Vec2 offset;
    Size size;

    constexpr bool operator==(const TextureFill&) const = default;
};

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
    /// What covers the rest of the picture around the stored part, if anything does.
    std::optional<TextureFill> fill;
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

/// Where `texture`'s fill lies in a content rectangle (0, 0, `content`) showing the whole picture,
/// as `storedRect` places the stored part; the stored part's own rectangle without a fill.
inline Rect filledRect(const Texture& texture, Size content) {
    if (!texture.fill) {
        return storedRect(texture, content);
    }
    const float sx = content.width / texture.size.width;
    const float sy = content.height / texture.size.height;
    const TextureFill& f = *texture.fill;
    const float bottom = texture.size.height - f.offset.y - f.size.height;
    return {{f.offset.x * sx, bottom * sy}, {f.size.width * sx, f.size.height * sy}};
}

/// The rectangles of `area` outside `inner` (which lies within it): below and above it across the
/// whole width, then beside it; empty ones are left out.
struct Surround {
    std::array<Rect, 4> rects;
    std::size_t count = 0;
};
inline Surround surround(Rect area, Rect inner) {
    Surround out;
    auto add = [&](float l, float b, float r, float t) {
        if (r > l && t > b) {
            out.rects[out.count++] = {{l, b}, {r - l, t - b}};
        }
    };
    add(area.left(), area.bottom(), area.right(), inner.bottom());
    add(area.left(), inner.top(), area.right(), area.top());
    add(area.left(), inner.bottom(), inner.left(), inner.top());
    add(inner.right(), inner.bottom(), area.right(), inner.top());
    return out;
}

} // namespace sp
