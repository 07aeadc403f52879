#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace sp {

/// Checks an MP3 file before a decoder sees it, since a damaged one makes the decoder print at
/// every frame it cannot read: the tags whole, then frame after frame, each header valid and
/// each frame whole, up to the end of the file (or a closing tag). The problem found, empty
/// when none. Files of other kinds are left to their decoder, and pass.
std::string checkSound(std::span<const std::uint8_t> bytes);

} // namespace sp
