/*
 * Checks UTF-8 by its byte patterns without decoding code points. The lead byte fixes the length
 * and the range allowed for the second byte; `isUtf8` walks a text by these lengths.
 */
#include "base/Utf8.h"

namespace sp {

std::size_t utf8CharLength(std::string_view text) {
    if (text.empty()) {
        return 0;
    }
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    // The range of the second byte is narrower after some leads: that rules out overlong
    // forms, surrogates and code points past U+10FFFF.
    unsigned char low = 0x80, high = 0xbf;
    // Leads 0xc0 and 0xc1 are left out, since they could only begin overlong forms of ASCII.
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        low = lead == 0xe0 ? 0xa0 : 0x80;
        high = lead == 0xed ? 0x9f : 0xbf;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        low = lead == 0xf0 ? 0x90 : 0x80;
        high = lead == 0xf4 ? 0x8f : 0xbf;
    } else {
        return 0;
    }
    // The size test must come first, as it keeps `byte(1)` inside the text.
    if (text.size() < length || byte(1) < low || byte(1) > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xbf) {
            return 0;
        }
    }
    return length;
}

bool isUtf8(std::string_view text) {
    while (!text.empty()) {
        const std::size_t length = utf8CharLength(text);
        // Must be tested before the prefix is removed: removing 0 bytes would loop for ever.
        if (length == 0) {
            return false;
        }
        text.remove_prefix(length);
    }
    return true;
}

} // namespace sp
