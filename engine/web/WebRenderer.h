#pragma once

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

    const Picture& picture(const Texture& texture);
    const Text* text(const std::string& fontPath, float size, const std::string& value);
    Quad quadOf(const Transform& world, Size size) const;
    void addQuad(int texture, bool additive, const Quad& quad, Rgba color);
    void flush();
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
    int m_batchTexture = 0;
    bool m_batchAdditive = false;
    std::vector<float> m_vertices;
};

} // namespace sp::web
