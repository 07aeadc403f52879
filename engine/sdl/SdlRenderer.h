#pragma once

#include "runtime/Renderer.h"
#include "runtime/TextCache.h"
#include "runtime/Viewport.h"
#include "sdl/Backdrop.h"
#include "sdl/DrawList.h"
#include "sdl/FontCache.h"
#include "sdl/PreparedCopies.h"

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace sp {
class AssetResolver;
class Logger;
} // namespace sp

namespace sp::sdl {

struct SdlRendererOptions {
    Size designSize{1096, 640};
    /// False: `endFrame` only flushes the drawing (the caller presents, or reads a surface back).
    bool present = true;
    /// Whether pictures drawn turned or stretched are smoothed (linear) or sampled nearest; one
    /// drawn at one texel a pixel is sampled nearest either way, exact there and cheapest.
    /// Unset: smoothed on a graphics card; nearest on SDL's software renderer, where smoothing
    /// costs several times a plain copy (a home menu frame twice as long).
    std::optional<bool> smooth;
    /// Redraws only what changed since the last frame, on an output that keeps its pixels from
    /// frame to frame (SDL's software renderer: the window surface, an off-screen surface);
    /// `changedArea` tells what to present.
    bool damage = false;
    /// On SDL's software renderer, draws the calls a frame starts with, while they stay the
    /// same, once into a picture copied in their place (see Backdrop).
    bool backdrop = true;
};

/// The engine's renderer over an SDL_Renderer (a window's or a software one on a surface).
/// Draws in design points scaled alike both ways to fit the output, centred (see Viewport); a
/// full-screen picture's edge colours fill what its stored part leaves of the margins.
///
/// Pictures come decoded from the window's loader (SdlImageLoader), a frame drawing one whose
/// decode is still pending waiting for it; others (screenshots of a headless run, whose cache
/// reads only sizes) are decoded by their texture's name through its own cache (SDL_image) the
/// first time they are drawn and kept until `releaseTexture`. A picture the assets store trimmed
/// is drawn as its stored part in its place within the whole picture's box, its fill (if any)
/// filled around it when upright; one stored as a pixel of one colour is, upright, a filled
/// rectangle, which SDL's software renderer draws more than
/// twice as fast as a stretched copy. A picture that cannot be decoded is reported once by name
/// and drawn, like the engine's placeholder textures, as a magenta checker box of the texture's
/// size.
class SdlRenderer final : public Renderer {
public:
    /// `renderer`, `assets` and `log` must outlive this object.
    SdlRenderer(SDL_Renderer* renderer, const AssetResolver& assets, Logger& log,
                const SdlRendererOptions& options = {});
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void beginFrame() override;
    void drawTexture(const Texture& texture, const Transform& world, Size size, Color color,
                     std::uint8_t opacity) override;
    void drawLabel(const Label& label, const Transform& world) override;
    void drawParticles(const ParticleSystem& particles, const Transform& world) override;
    void fillScreen(Color color, std::uint8_t alpha) override;
    void endFrame(const FrameStats* stats) override;

    /// Drops the decoded pixels of the picture `name` (the texture cache has released it).
    void releaseTexture(const std::string& name);
    /// Where the design rectangle sat on the output in the last frame.
    const Viewport& viewport() const { return m_view; }
    /// Pictures decoded and kept now.
    std::size_t decodedPictures() const { return m_pictures.size(); }
    /// Rendered texts kept now.
    std::size_t cachedTexts() const { return m_texts.size(); }
    /// The output rectangles the last frame changed (the whole output when drawn whole); empty
    /// when it looked as the one before.
    const std::vector<SDL_Rect>& changedArea() const { return m_changed; }
    /// Whether the last frame was drawn whole, not through its changed rectangles.
    bool drewWholeFrame() const { return m_wholeFrame; }
    /// Whether the last frame drew its first calls as the backdrop's one copy.
    bool drewBackdrop() const { return m_drewBackdrop; }
    /// The next frame is drawn whole (what the output showed was lost: a window uncovered).
    void redrawAll() { m_redrawAll = true; }

private:
    /// A decoded picture (its stored part).
    struct Picture {
        SDL_Texture* texture = nullptr;
        bool failed = false;
        /// Without transparency: it may be copied without blending.
        bool opaque = false;
        /// A picture of one pixel: drawn upright, it is a filled rectangle of this colour.
        std::optional<SDL_Color> colour;
        EdgeColours edges;
    };
    using Text = TextCache<SDL_Texture*>::Text;
    /// A textured parallelogram in output pixels: the texture's top-left corner and the
    /// directions of its rows and columns.
    struct Quad {
        SDL_FPoint origin, across, down;
    };
    /// A quad that is a rectangle: its size, turned clockwise by `angle` degrees about its
    /// centre after `flip`.
    struct Placed {
        SDL_FPoint centre;
        float width, height, angle;
        SDL_RendererFlip flip;
    };

    /// The decoded picture of a texture, failed when it cannot be decoded (a placeholder is
    /// drawn).
    Picture picture(const Texture& texture);
    Picture decode(const std::string& name);
    /// Nearest for a texture drawn at one texel a pixel, otherwise as the options say.
    SDL_ScaleMode sampling(SDL_Texture* texture, const Quad& quad) const;
    /// The whole output, in pixels.
    SDL_FRect outputRect() const;
    const Text* text(const std::string& fontPath, float size, const std::string& value);
    /// `world` to output pixels.
    Transform toPixels(const Transform& world) const;
    /// `part` of a node's content rectangle (in its own coordinates, y up) through `world`.
    /// Taken in content units, not as fractions of the picture, so a picture drawn at its own
    /// size stays exactly its size: one texel short, SDL's software renderer scales the copy.
    Quad quadOf(const Transform& world, Rect part) const;
    /// `quad` as a placed rectangle; none when it is sheared or empty.
    static std::optional<Placed> placedOf(const Quad& quad);
    void drawQuad(SDL_Texture* texture, const SDL_Rect* source, const Quad& quad, Color color,
                  std::uint8_t alpha, SDL_BlendMode blend);
    /// Draws `placed` as a copy of one texel a pixel of its prepared copy (turned with a step
    /// under half a pixel at its corners); false when none can be made.
    bool drawPrepared(SDL_Texture* texture, const SDL_Rect* source, const Placed& placed,
                      SDL_Color mod, SDL_BlendMode blend, SDL_ScaleMode scale);
    /// Draws a turned particle as an upright stretched copy of a prepared copy of its picture
    /// turned to the nearest of a few steps, made at a few sizes; false when none can be made.
    bool drawTurnedParticle(SDL_Texture* texture, SDL_ScaleMode scale, const Placed& placed,
                            SDL_Color mod, SDL_BlendMode blend);
    /// Whether an upright copy stretched over `rect` is worth preparing: a large one, which a
    /// partial redraw would otherwise take in whole.
    bool worthPreScaling(const SDL_FRect& rect) const;
    /// Fills `quad` with `colour` tinted by `tint` and faded by `opacity`, if it is upright
    /// (maybe mirrored); false when it is turned or sheared.
    bool fillUpright(const Quad& quad, SDL_Color colour, Color tint, std::uint8_t opacity);
    /// Fills what `area` holds around `part` (both upright) with a picture's fill.
    void fillAround(const Quad& area, const Quad& part, const TextureFill& fill, Color tint,
                    std::uint8_t opacity);
    void drawPlaceholder(const Transform& world, Size size, std::uint8_t opacity);
    /// Carries a full-screen picture's edges (its stored part drawn over `drawn`, in design
    /// points) into the margins it does not reach.
    void fillMargins(Rect drawn, const EdgeColours& edges, Color tint, std::uint8_t opacity);
    void drawStats(const FrameStats& stats);
    /// Hands the frame's calls so far to the backdrop, once a frame, before any is dimmed.
    void standIn();
    /// The whole output, in whole pixels.
    SDL_Rect outputBox() const;

    SDL_Renderer* m_renderer;
    const AssetResolver& m_assets;
    Logger& m_log;
    Size m_design;
    bool m_present;
    bool m_smooth = true;
    /// SDL's software renderer, which draws at whole pixels.
    bool m_wholePixels = false;
    Viewport m_view;
    std::unordered_map<std::string, Picture> m_pictures;
    TextCache<SDL_Texture*> m_texts;
    FontCache m_fonts;
    std::string m_fallbackFont;
    SDL_Texture* m_placeholder = nullptr;
    SDL_Texture* m_dot = nullptr;
    /// On SDL's software renderer: turned and large stretched pictures, prepared.
    std::optional<PreparedCopies> m_prepared;
    /// A particle system's squares and colours, while it is drawn.
    std::vector<Quad> m_squares;
    std::vector<SDL_Color> m_squareColours;
    std::vector<SDL_Vertex> m_vertices;
    std::vector<int> m_indices;
    bool m_damage = false;
    /// This frame's calls, drawn when it ends, and the last frame's, to tell what changed.
    DrawList m_frame, m_last;
    std::vector<SDL_Rect> m_changed;
    /// SDL's software renderer only: a graphics card draws scenery at little cost.
    std::optional<Backdrop> m_backdrop;
    bool m_stoodIn = false;
    bool m_drewBackdrop = false;
    bool m_wholeFrame = true;
    bool m_redrawAll = true;
};

} // namespace sp::sdl
