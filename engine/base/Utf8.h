#pragma once

#include <cstddef>
#include <string_view>

namespace sp {

/// Bytes of the well-formed UTF-8 character at the start of `text` (1 to 4); 0 where it is not
/// one (a stray continuation byte, a cut sequence, an overlong form, a surrogate, or past
/// U+10FFFF) or `text` is empty.
std::size_t utf8CharLength(std::string_view text);

/// Whether all of `text` is well-formed UTF-8.
bool isUtf8(std::string_view text);

} // namespace sp
