#pragma once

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

/// Where every renderer draws the overlay: in output pixels (y down), bottom left, its white line
/// over a dark backing so it reads on any scene.
struct StatsOverlay {
    static constexpr float kFontSize = 14;
    static constexpr float kMargin = 4;
    /// The backing's black, this opaque.
    static constexpr std::uint8_t kBackingAlpha = 160;

    float backX = 0, backY = 0, backWidth = 0, backHeight = 0;
    float textX = 0, textY = 0;

    /// For a line rendered `textWidth` x `textHeight` pixels on an output `outputHeight` high.
    static StatsOverlay place(float textWidth, float textHeight, float outputHeight) {
        return {0,
                outputHeight - textHeight - 2 * kMargin,
                textWidth + 2 * kMargin,
                textHeight + 2 * kMargin,
                kMargin,
                outputHeight - textHeight - kMargin};
    }
};

} // namespace sp
