#pragma once

#include "runtime/Viewport.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace sp {

/// What a frame took, for the statistics overlay.
struct FrameStats {
    double framesPerSecond = 0.0;
    double frameTimeMs = 0.0;
};

/// The overlay's line, as every renderer shows it.
inline std::string statsText(const FrameStats& stats) {
    char line[64];
    std::snprintf(line, sizeof line, "%.0f fps  %.1f ms", stats.framesPerSecond, stats.frameTimeMs);
    return line;
}

/// Where every renderer draws the overlay: at the design rectangle's bottom left, sized in
/// design points like the scene under it (so it follows the screen's scale), its white line
/// over a dark backing so it reads on any scene. In output pixels, y down.
struct StatsOverlay {
    static constexpr float kFontSize = 14;
    static constexpr float kMargin = 4;
    /// The backing's black, this opaque.
    static constexpr std::uint8_t kBackingAlpha = 160;

    float backX = 0, backY = 0, backWidth = 0, backHeight = 0;
    float textX = 0, textY = 0;

    /// The font size to render the line at, in pixels.
    static float fontSize(const Viewport& view) { return kFontSize * view.scale; }
    /// For a line rendered `textWidth` x `textHeight` pixels at fontSize(view).
    static StatsOverlay place(float textWidth, float textHeight, const Viewport& view) {
        const Vec2 corner = view.toPixels().apply({0, 0});
        const float margin = kMargin * view.scale;
        return {corner.x,
                corner.y - textHeight - 2 * margin,
                textWidth + 2 * margin,
                textHeight + 2 * margin,
                corner.x + margin,
                corner.y - textHeight - margin};
    }
};

} // namespace sp
