#pragma once

#include "runtime/Renderer.h"
#include "runtime/Viewport.h"
#include "sdl/DrawCallLog.h"

#include <cstdint>
#include <functional>
#include <string>

namespace sp {
class AssetResolver;
} // namespace sp

namespace sp::sdl {

/// Hands every call on to the renderer it wraps and writes it into a draw call log, in output
/// pixels with the pictures as stored: what a plain SDL program needs to draw the same frames
/// whole (bench/floor). Places follow the window's renderer: a picture's stored part in its
/// box, a stored colour drawn upright as a fill, a full-screen picture's edge colours carried
/// into the margins, each particle a copy of its picture; a fade is a fill over the frame.
class DrawCallRecorder final : public Renderer {
public:
    /// `inner`, `assets` and `writer` must outlive the recorder; `outputSize` tells the output's
    /// size in pixels at each frame's start.
    DrawCallRecorder(Renderer& inner, const AssetResolver& assets, DrawCallWriter& writer,
                     Size design, std::function<Size()> outputSize);

    /// The number and running scene of the frame drawn next.
    void nextFrame(std::uint64_t number, std::string scene);

    void beginFrame() override;
    void drawTexture(const Texture& texture, const Transform& world, Size size, Color color,
                     std::uint8_t opacity) override;
    void drawLabel(const Label& label, const Transform& world) override;
    void drawParticles(const ParticleSystem& particles, const Transform& world) override;
    void fillScreen(Color color, std::uint8_t alpha) override;
    void endFrame(const FrameStats* stats) override;

private:
    /// A content rectangle's `part` through `world`, in pixels: its top-left corner and the
    /// directions of its rows and columns.
    struct Corners {
        Vec2 origin, across, down;
    };
    Corners cornersOf(const Transform& world, Rect part) const;
    /// Copies `image` over `corners` (turned, flipped or as a quad as they ask).
    void place(int image, const Corners& corners, SDL_Color modulation, SDL_BlendMode blend);
    void fill(const SDL_FRect& rect, SDL_Color colour, SDL_BlendMode blend);
    /// Fills a rectangle of design points, blended unless `colour` is opaque.
    void fill(Rect designRect, SDL_Color colour);
    int fileImage(const std::string& name);

    Renderer& m_inner;
    const AssetResolver& m_assets;
    DrawCallWriter& m_writer;
    Size m_design;
    std::function<Size()> m_outputSize;
    Viewport m_view;
    std::uint64_t m_frame = 0;
    std::string m_scene;
};

} // namespace sp::sdl
