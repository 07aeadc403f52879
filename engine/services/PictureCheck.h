#pragma once

#include "base/Size.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace sp {

/// The most pixels a picture may decode to (4 bytes each): far above any picture of the game,
/// far below what a damaged header could ask a decoder to allocate.
inline constexpr std::size_t kMaxPicturePixels = 4096 * 4096;

/// What checking a picture file found: its size, or why no decoder should see it.
struct PictureCheck {
    std::optional<Size> size;
    std::string problem;
};

/// Reads only the header of the PNG or JPEG at `path` for its size, as a scene's build needs.
std::optional<Size> pictureHeaderSize(const std::string& path);

/// Checks a whole PNG or JPEG file before it is decoded, since a decoder fed a damaged file may
/// loop for ever or print without end: the size in its header within the bound above; for a
/// PNG every chunk whole and its CRC right, IHDR first and IEND last; for a JPEG every segment
/// whole up to its scan, a frame header, and the end-of-image marker.
PictureCheck checkPicture(std::span<const std::uint8_t> bytes);

} // namespace sp
