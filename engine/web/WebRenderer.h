#pragma once

#include "runtime/Damage.h"
#include "runtime/Renderer.h"
#include "runtime/TextCache.h"
#include "runtime/Viewport.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace sp {
class AssetResolver;
class Logger;
} // namespace sp

namespace sp::web {

/// The engine's renderer on the page's WebGL canvas. Draws in design points stretched to the
/// canvas (exact fit, as the window does) with the same tint, opacity, blending and particle
/// quads as the window's renderer; consecutive quads of one texture go to the GPU together.
/// Pictures are the browser's decoded bitmaps, made textures at their first draw and dropped by
/// `releaseTexture`; a missing one is reported once and drawn as the magenta checker.
/// The canvas keeps its pixels between frames, so a frame redraws only the rectangles where its
/// quads differ from the last frame's (scissored), unless most of it changed.
class WebRenderer final : public Renderer {
public:
    /// `assets` and `log` must outlive the renderer.
    WebRenderer(const AssetResolver& assets, Logger& log, Size designSize);
    ~WebRenderer() override;
    WebRenderer(const WebRenderer&) = delete;
    WebRenderer& operator=(const WebRenderer&) = delete;

    void beginFrame() override;
    void drawTexture(const Texture& texture, const Transform& world, Size size, Color color,
                     std::uint8_t opacity) override;
    void drawLabel(const Label& label, const Transform& world) override;
    void drawParticles(const ParticleSystem& particles, const Transform& world) override;
    void fillScreen(Color color, std::uint8_t alpha) override;
    void endFrame(const FrameStats* stats) override;

    void releaseTexture(const std::string& name);

    /// Off: every frame redraws the whole canvas (for measuring the damage tracking).
    void setDamage(bool on) { m_damage = on; }
    /// Draws the last frame again over the whole canvas, as a frame without damage tracking
    /// does (the tests compare it with the frame as drawn).
    void redrawWhole();
    /// Whether the last frame redrew the whole canvas.
    bool drewWholeFrame() const { return m_drewWhole; }

private:
    struct Picture {
        int id = 0;
        bool failed = false;
        EdgeColours edges;
    };
    using Text = TextCache<int>::Text;
    /// A parallelogram in output pixels: its top-left corner and the directions of its rows
    /// and columns.
    struct Quad {
        Vec2 origin, across, down;
    };
    struct Rgba {
        float r, g, b, a;
    };
    /// One quad of a frame: its texture, blending, first vertex and the canvas pixels it may
    /// touch.
    struct Call {
        int texture = 0;
        bool additive = false;
        std::uint32_t firstFloat = 0;
        PixelRect bounds;
    };
    /// The quads of one frame, in drawing order, and their vertices.
    struct Frame {
        std::vector<Call> calls;
        std::vector<float> vertices;
        Size output;
    };
    class FramePairOf;

    const Picture& picture(const Texture& texture);
    const Text* text(const std::string& fontPath, float size, const std::string& value);
    Quad quadOf(const Transform& world, Size size) const;
    void addQuad(int texture, bool additive, const Quad& quad, Rgba color);
    /// Draws `frame` through `rects` (nothing: the whole canvas, cleared first).
    void draw(const Frame& frame, const std::vector<PixelRect>* rects);
    /// The texture `id` is gone: its number may come back for another picture.
    void forgetTexture(int id);
    void drawPlaceholder(const Transform& world, Size size, std::uint8_t opacity);
    void drawStats(const FrameStats& stats);
    /// Carries a full-screen picture's edges (its stored part drawn over `drawn`, in design
    /// points) into the margins it does not reach.
    void fillMargins(Rect drawn, const EdgeColours& edges, Color tint, std::uint8_t opacity);

    Logger& m_log;
    Size m_design;
    Viewport m_view;
    std::unordered_map<std::string, Picture> m_pictures;
    TextCache<int> m_texts;
    std::string m_fallbackFont;
    int m_placeholder = 0, m_dot = 0, m_white = 0;
    Frame m_frame, m_last;
    bool m_damage = true;
    /// The canvas no longer shows the last frame, or a texture it drew has gone.
    bool m_redrawAll = true;
    bool m_drewWhole = true;
};

} // namespace sp::web
