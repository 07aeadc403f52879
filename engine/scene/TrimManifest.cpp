/*
 * Turns the text list of trimmed pictures into entries keyed by picture name, for lookup while
 * textures load. Each line is read through one stream: five required fields, an optional stored
 * size, an optional fill, then a check that nothing is left over. A line that fails any test is
 * logged and skipped, and reading goes on with the next.
 */
#include "scene/TrimManifest.h"

#include "base/Log.h"

#include <fstream>
#include <sstream>

namespace sp {

namespace {

/// A fill's `#rrggbbaa` (already read as `colour`) and its rectangle, the rest of `fields`.
std::optional<TextureFill> readFill(const std::string& colour, std::istringstream& fields) {
    long left = 0, top = 0, w = 0, h = 0;
    // The colour is checked before the numbers are read. Exactly eight hex digits after the `#`
    // mean that `stoul` below can neither throw nor overflow.
    if (colour.size() != 9 || colour[0] != '#' ||
        colour.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos ||
        !(fields >> left >> top >> w >> h) || w <= 0 || h <= 0) {
        return std::nullopt;
    }
    const unsigned long rgba = std::stoul(colour.substr(1), nullptr, 16);
    // The cast keeps the low eight bits: for #10203040 a shift of 16 leaves 0x1020, which becomes
    // 0x20.
    auto channel = [rgba](int shift) { return static_cast<std::uint8_t>(rgba >> shift); };
    return TextureFill{channel(24),
                       channel(16),
                       channel(8),
                       channel(0),
                       {static_cast<float>(left), static_cast<float>(top)},
                       {static_cast<float>(w), static_cast<float>(h)}};
}

} // namespace

TrimManifest TrimManifest::read(const std::string& path, Logger& log) {
    TrimManifest manifest;
    std::ifstream in(path);
    std::string line;
    // Blank lines and comments count too, so the logged number is the line's place in the file.
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        std::string name, extra;
        long w = 0, h = 0, left = -1, top = -1, storedW = 0, storedH = 0;
        fields >> name >> w >> h >> left >> top;
        bool ok = !fields.fail();
        const bool stretched = ok && (fields >> storedW);
        std::optional<TextureFill> fill;
        if (stretched) {
            ok = (fields >> storedH) && storedW > 0 && storedH > 0;
            std::string colour;
            // A line ending after the stored size is valid and leaves `fill` unset.
            if (ok && fields >> colour) {
                fill = readFill(colour, fields);
                // The fill must enclose the stored part: a 100x50 part at (10, 20) needs one
                // reaching at least to 110 and 70.
                ok = fill && fill->offset.x <= left && fill->offset.y <= top &&
                     left + storedW <= fill->offset.x + fill->size.width &&
                     top + storedH <= fill->offset.y + fill->size.height;
            }
        } else {
            ok = ok && fields.eof(); // nothing after `top`
        }
        // Optional reads may have left failure flags; cleared, the read of `extra` tests the text
        // itself.
        fields.clear();
        // Five values: a part cut out of the picture. With the stored size, the part may also
        // reach beyond the picture's box: scenery a full-screen background keeps for the margins
        // of screens of other shapes.
        const bool inside =
            stretched ? left + storedW > 0 && top + storedH > 0 : left >= 0 && top >= 0;
        // The part must overlap the box: at left -20 a stored width of 30 passes, while 20 ends at
        // 0 and is refused.
        ok = ok && !(fields >> extra) && w > 0 && h > 0 && inside && left < w && top < h;
        if (!ok) {
            log.log(LogPriority::Error, "assets",
                    std::string(kFileName) + ":" + std::to_string(number) +
                        ": expected 'name full-width full-height left top [stored-width "
                        "stored-height [#rrggbbaa fill-left fill-top fill-width fill-height]]', "
                        "got '" +
                        line + "'");
            continue;
        }
        Entry entry{{static_cast<float>(w), static_cast<float>(h)},
                    {static_cast<float>(left), static_cast<float>(top)},
                    std::nullopt,
                    fill};
        if (stretched) {
            entry.storedSize = Size{static_cast<float>(storedW), static_cast<float>(storedH)};
        }
        // A later valid line for the same name replaces the earlier one.
        manifest.m_entries[name] = entry;
    }
    return manifest;
}

const TrimManifest::Entry* TrimManifest::find(const std::string& picture) const {
    auto it = m_entries.find(picture);
    // The pointer refers into this manifest and must not outlive it.
    return it == m_entries.end() ? nullptr : &it->second;
}

} // namespace sp
