#pragma once

#include "base/Size.h"
#include "base/Vec2.h"
#include "scene/Texture.h"

#include <optional>
#include <string>
#include <unordered_map>

namespace sp {

class Logger;

/// Which pictures the assets store trimmed to their visible part ("trim.txt" beside them): for
/// each, the full picture's size and where the stored part sits in it.
class TrimManifest {
public:
    struct Entry {
        Size fullSize;
        /// The stored part's top-left corner, in pixels from the full picture's top-left corner;
        /// negative for a picture that stores scenery beyond its box (a full-screen background
        /// that fills the margins of screens wider or taller than the design).
        Vec2 offset;
        /// The part the stored pixels cover: for a part of one colour stored as one pixel, or a
        /// picture stored with scenery beyond its box (then it may reach outside the box);
        /// otherwise unset (the stored part is the file's own size, inside the box).
        std::optional<Size> storedSize;
        /// The colour covering the rest of a rectangle around the stored part, in the same
        /// pixels; unset for most pictures.
        std::optional<TextureFill> fill;
    };

    static constexpr const char* kFileName = "trim.txt";

    /// Reads `path`; a missing file means nothing is trimmed. A line is `name full-width
    /// full-height left top`, optionally followed by `stored-width stored-height` and then by a
    /// fill, `#rrggbbaa fill-left fill-top fill-width fill-height` (a rectangle holding the stored
    /// part); a malformed one is logged with its number and skipped, so its picture counts as
    /// stored whole.
    static TrimManifest read(const std::string& path, Logger& log);

    /// The entry of `picture`, or null when it is stored whole.
    const Entry* find(const std::string& picture) const;

private:
    std::unordered_map<std::string, Entry> m_entries;
};

} // namespace sp
