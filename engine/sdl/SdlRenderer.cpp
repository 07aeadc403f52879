/*
 * Turns sprites, labels, particles and fades into fills, copies and triangles recorded in
 * `m_frame`, and gives them to SDL only in `endFrame`, which replays either the rectangles that
 * differ from the last record or the whole output. `beginFrame` must come first: it fits `m_view`,
 * which places everything drawn after it, and empties the record. World transforms become quads in
 * pixels, and the shape of a quad (upright, turned or sheared) decides how it is drawn. Records
 * and prepared copies know a texture by its address, so whatever destroys a texture here first
 * forgets what was made from it or sets `m_redrawAll`.
 */
#include "sdl/SdlRenderer.h"

#include "sdl/PictureDecoder.h"

#include "base/Log.h"
#include "runtime/BuiltInPictures.h"
#include "runtime/ParticleLook.h"
#include "scene/Label.h"
#include "scene/ParticleSystem.h"
#include "sdl/SdlImageLoader.h"
#include "services/AssetResolver.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace sp::sdl {

namespace {

// The surface only wraps `argb`, whose rows must be packed with no padding (`w * 4` bytes each).
// The array need only live until the texture has copied it, so callers may pass one from their
// stack.
SDL_Texture* makeTexture(SDL_Renderer* renderer, int w, int h, const std::uint32_t* argb,
                         SDL_ScaleMode scale) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint32_t*>(argb), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        return nullptr;
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_FreeSurface(surface);
    if (texture) {
        SDL_SetTextureScaleMode(texture, scale);
    }
    return texture;
}

// A null `source` means the whole texture, as it does for SDL's own copies. It is resolved to a
// real rectangle so that sizes can be compared and a `CopyShape` says exactly which texels it is
// made from.
SDL_Rect sourceOf(SDL_Texture* texture, const SDL_Rect* source) {
    if (source) {
        return *source;
    }
    int w = 0, h = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
    return {0, 0, w, h};
}

/// Whether a copy over `rect` is not one texel a pixel.
bool stretched(SDL_Texture* texture, const SDL_Rect* source, const SDL_FRect& rect) {
    // The casts cut the target's size to whole pixels before comparing: a picture 100 texels wide
    // drawn 100.7 wide still counts as one texel a pixel.
    const SDL_Rect s = sourceOf(texture, source);
    return static_cast<int>(rect.w) != s.w || static_cast<int>(rect.h) != s.h;
}

/// `angle` degrees as a whole number of `steps` a turn.
int turnOf(float angle, int steps) {
    // At 64 steps, 359 degrees gives 63.8, rounded to 64, which the next line wraps to 0, the same
    // turn as upright.
    const int turn = static_cast<int>(std::lround(angle / 360.0f * static_cast<float>(steps)));
    // The remainder of a negative number is negative in C++, so a turn is added and the remainder
    // taken again: -90 degrees at 64 steps is -16, then 48. The result lies in 0 to `steps` - 1,
    // and equal angles share one prepared copy.
    return ((turn % steps) + steps) % steps;
}

// At least one pixel, since a prepared copy needs a real size: 0.3 rounds to 0 and becomes 1.
int roundToPixels(float v) {
    return std::max(1, static_cast<int>(std::lround(v)));
}

/// Bytes of prepared copies kept beyond what the last two frames drew (and of the pictures they
/// are made from): a rocking picture's every turn would take megabytes, so what changes every
/// frame is made again, what stays or repeats soon is kept.
constexpr std::size_t kPreparedBudget = 512u << 10;
/// Steps a turn for a particle: a spark turned by under 6 degrees looks the same.
constexpr int kParticleSteps = 64;

} // namespace

// `m_prepared` and `m_backdrop` are made only for a software renderer that can draw to textures.
// Elsewhere they stay empty, so every use of them has to check first.
SdlRenderer::SdlRenderer(SDL_Renderer* renderer, const AssetResolver& assets, Logger& log,
                         const SdlRendererOptions& options)
    : m_renderer(renderer), m_assets(assets), m_log(log), m_design(options.designSize),
      m_present(options.present), m_fonts(log), m_damage(options.damage) {
    m_fallbackFont = assets.directory() + "/Arial.ttf";
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    // Also tells `fillAround` to cut its rectangles to whole pixels, as the software renderer does
    // with its copies.
    m_wholePixels = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // Without an explicit choice, smoothing is off on the software renderer and on elsewhere.
    m_smooth = options.smooth.value_or(!m_wholePixels);
    if (m_wholePixels && (info.flags & SDL_RENDERER_TARGETTEXTURE)) {
        m_prepared.emplace(renderer, kPreparedBudget);
    }
    if (options.backdrop && m_wholePixels && (info.flags & SDL_RENDERER_TARGETTEXTURE)) {
        // A window's software renderer draws onto the window's surface; one made for a surface
        // gets no window (ours are ARGB8888).
        Uint32 format = SDL_PIXELFORMAT_ARGB8888;
        if (SDL_Window* window = SDL_RenderGetWindow(renderer)) {
            if (SDL_Surface* surface = SDL_GetWindowSurface(window)) {
                format = surface->format->format;
            }
        }
        m_backdrop.emplace(renderer, format);
    }

    std::uint32_t checker[builtin::kCheckerSide * builtin::kCheckerSide];
    for (int y = 0; y < builtin::kCheckerSide; ++y) {
        for (int x = 0; x < builtin::kCheckerSide; ++x) {
            const builtin::Rgb c = builtin::checkerTexel(x, y);
            // Packed as ARGB8888 with full alpha, the format `makeTexture` tells SDL to expect.
            checker[y * builtin::kCheckerSide + x] =
                0xff000000u | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
        }
    }
    m_placeholder = makeTexture(renderer, builtin::kCheckerSide, builtin::kCheckerSide, checker,
                                SDL_ScaleModeNearest);

    constexpr int kDot = builtin::kDotSide;
    std::uint32_t dot[kDot * kDot];
    for (int y = 0; y < kDot; ++y) {
        for (int x = 0; x < kDot; ++x) {
            // White texels that differ only in alpha: multiplied by a particle's colour they give
            // exactly that colour, so one dot serves every tint.
            dot[y * kDot + x] = (std::uint32_t{builtin::dotAlpha(x, y)} << 24) | 0x00ffffffu;
        }
    }
    m_dot = makeTexture(renderer, kDot, kDot, dot,
                        m_smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
}

// Frees only what this object made. Textures of the loader's pictures belong to their `SdlPicture`
// and are not in `m_pictures`. The SDL renderer must still exist here.
SdlRenderer::~SdlRenderer() {
    for (auto& [name, p] : m_pictures) {
        // An entry whose picture failed to decode is kept with a null texture.
        if (p.texture) {
            SDL_DestroyTexture(p.texture);
        }
    }
    m_texts.clear(SDL_DestroyTexture);
    if (m_placeholder) {
        SDL_DestroyTexture(m_placeholder);
    }
    if (m_dot) {
        SDL_DestroyTexture(m_dot);
    }
}

// Everything that may refer to the texture is dropped before the texture itself. A name missing
// from `m_pictures`, such as that of a picture the loader decoded, still clears those caches and
// forces a full redraw.
void SdlRenderer::releaseTexture(const std::string& name) {
    // Another texture may take its address: the last frame's calls no longer tell what it drew.
    m_redrawAll = true;
    // Its prepared copies are not known by name, and a new texture may take its address too.
    if (m_prepared) {
        m_prepared->clear();
    }
    if (m_backdrop) {
        m_backdrop->forget();
    }
    if (auto it = m_pictures.find(name); it != m_pictures.end()) {
        if (it->second.texture) {
            SDL_DestroyTexture(it->second.texture);
        }
        m_pictures.erase(it);
    }
}

// --- pictures ---------------------------------------------------------------------------

SdlRenderer::Picture SdlRenderer::decode(const std::string& name) {
    // Runs on the main thread, for pictures the loader did not supply. A failure comes back as an
    // ordinary `Picture` with `failed` set, which `picture` stores like any other, so the error is
    // logged once and not on every draw.
    Picture p;
    const std::optional<std::string> path = m_assets.resolve(name);
    std::string problem = "not in the assets directory";
    // An unresolved name skips the decoder, and the text already in `problem` becomes the reason
    // logged.
    SDL_Surface* loaded = path ? decodePicture(*path, problem) : nullptr;
    if (!loaded) {
        m_log.log(LogPriority::Error, "render", "cannot decode picture " + name + ": " + problem);
        p.failed = true;
        return p;
    }
    // `pictureTexture` leaves `loaded` with its caller, so the colour and the edges can still be
    // read from the decoded pixels before they are freed below.
    p.texture = pictureTexture(m_renderer, loaded, p.opaque);
    p.colour = onePixelColour(loaded);
    p.edges = edgeColours(loaded);
    SDL_FreeSurface(loaded);
    if (!p.texture) {
        m_log.log(LogPriority::Error, "render",
                  "cannot make a texture of picture " + name + ": " + SDL_GetError());
        p.failed = true;
    }
    return p;
}

// Looks in three places in order: the placeholder flag, the loader's picture if it belongs to this
// renderer, then the pictures decoded here by name. The texture in the result is borrowed: its
// owner is the `SdlPicture` or `m_pictures`.
SdlRenderer::Picture SdlRenderer::picture(const Texture& texture) {
    if (texture.placeholder) {
        // Marked as failed with no log entry, so that callers draw the checkerboard.
        return {nullptr, true, false, std::nullopt, {}};
    }
    if (auto* decoded = dynamic_cast<SdlPicture*>(texture.pixels.get());
        decoded && decoded->renderer() == m_renderer) {
        // This call has to come before the others on `decoded`: it waits for a decode still
        // running, and the transparency, colour and edges are settled only once that is done.
        if (SDL_Texture* made = decoded->texture()) {
            return {made, false, decoded->opaque(), decoded->colour(), decoded->edges()};
        }
        // Not decoded by the loader: decoding it by name tells why, once.
    }
    auto it = m_pictures.find(texture.name);
    if (it == m_pictures.end()) {
        // Failures are stored too, so a broken picture is not read again until `releaseTexture`
        // drops its name.
        it = m_pictures.emplace(texture.name, decode(texture.name)).first;
    }
    return it->second;
}

// --- geometry ---------------------------------------------------------------------------

Transform SdlRenderer::toPixels(const Transform& world) const {
    // The world transform applies first, then the mapping from design units to pixels that
    // `beginFrame` fitted for this output.
    return m_view.toPixels() * world;
}

// A quad is a corner and two edge vectors, the images of the part's width and height. With a scale
// of 2 and y reversed (`a` = 2, `d` = -2), a part of 10 by 5 gives `across` (20, 0) and `down` (0,
// 10).
SdlRenderer::Quad SdlRenderer::quadOf(const Transform& world, Rect part) const {
    const Transform m = toPixels(world);
    // Drawn from its top-left corner, (left, top): y runs up here and down in pixels.
    const Vec2 topLeft = m.apply({part.left(), part.top()});
    return {{topLeft.x, topLeft.y},
            {m.a * part.size.width, m.b * part.size.width},
            {-m.c * part.size.height, -m.d * part.size.height}};
}

// Rewrites a quad as a centre, two lengths, an angle and a flip, the terms SDL's turned copy
// understands. Empty when a side has no length or the corners are not square, so callers must tell
// these two cases apart themselves.
std::optional<SdlRenderer::Placed> SdlRenderer::placedOf(const Quad& q) {
    const float lengthAcross = std::hypot(q.across.x, q.across.y);
    const float lengthDown = std::hypot(q.down.x, q.down.y);
    if (lengthAcross <= 0 || lengthDown <= 0) {
        return std::nullopt;
    }
    const float dot = q.across.x * q.down.x + q.across.y * q.down.y;
    // The tolerance grows with the sides, so it limits the angle and not a distance in pixels:
    // edges may be about 0.006 degrees off square, which absorbs float rounding.
    if (std::fabs(dot) > 1e-4f * lengthAcross * lengthDown) {
        return std::nullopt;
    }
    const float angle = std::atan2(q.across.y, q.across.x) * 180.0f / std::numbers::pi_v<float>;
    // Positive for a picture that is not mirrored, as y runs down in pixels: (20, 0) and (0, 10)
    // give 200. Mirrored left to right, `across` is (-20, 0), the cross product is -200 and the
    // angle 180; a vertical flip turned by 180 degrees is that same mirror image.
    const float cross = q.across.x * q.down.y - q.across.y * q.down.x;
    return Placed{
        {q.origin.x + (q.across.x + q.down.x) / 2, q.origin.y + (q.across.y + q.down.y) / 2},
        lengthAcross,
        lengthDown,
        angle,
        cross < 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE};
}

// Tries the ways to draw in order of cost: a prepared copy, a plain copy, a turned copy, then two
// triangles. Exactly one is recorded, or none when there is nothing to see.
void SdlRenderer::drawQuad(SDL_Texture* texture, const SDL_Rect* source, const Quad& q, Color color,
                           std::uint8_t alpha, SDL_BlendMode blend) {
    if (!texture || alpha == 0) {
        return;
    }
    const SDL_ScaleMode scale = sampling(texture, q);
    if (const std::optional<Placed> placed = placedOf(q)) {
        // A rectangle, maybe turned or mirrored: the renderer's copy, which it does fastest.
        const SDL_Color mod{color.r, color.g, color.b, alpha};
        // The signs matter as well as the zeros: a mirrored or half-turned quad has level edges
        // too, but needs the angle and flip from `placed`.
        const bool upright = q.across.y == 0 && q.down.x == 0 && q.across.x > 0 && q.down.y > 0;
        // Upright, its corner as given: through its centre a float may land a pixel off.
        const SDL_FRect dst = upright ? SDL_FRect{q.origin.x, q.origin.y, q.across.x, q.down.y}
                                      : SDL_FRect{placed->centre.x - placed->width / 2,
                                                  placed->centre.y - placed->height / 2,
                                                  placed->width, placed->height};
        const bool prepare =
            m_prepared && (!upright || (stretched(texture, source, dst) && worthPreScaling(dst)));
        // False means no copy is ready, as when a shape is asked for the first time, and the
        // picture is then drawn directly below. True also covers a picture wholly outside the
        // output.
        if (prepare && drawPrepared(texture, source, *placed, mod, blend, scale)) {
            return;
        }
        if (upright) {
            m_frame.copy(texture, source, dst, mod, blend, scale);
        } else {
            m_frame.copyTurned(texture, source, dst, placed->angle, placed->flip, mod, blend,
                               scale);
        }
        return;
    }
    // `placedOf` gives nothing for an empty quad as well as for a sheared one. Empty ones stop
    // here, so only sheared ones reach the triangles.
    if (std::hypot(q.across.x, q.across.y) <= 0 || std::hypot(q.down.x, q.down.y) <= 0) {
        return;
    }
    // Sheared (a turned child of an unevenly scaled parent): two triangles. Geometry takes its
    // colour from the vertices; the texture's own modulation is kept neutral so it is not
    // applied twice on renderers that would add it.
    int tw = 0, th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    // Texture coordinates run from 0 to 1 over the whole texture, so the source rectangle is
    // divided by the texture's size below.
    const SDL_Rect src = source ? *source : SDL_Rect{0, 0, tw, th};
    const float u0 = static_cast<float>(src.x) / tw, v0 = static_cast<float>(src.y) / th;
    const float u1 = static_cast<float>(src.x + src.w) / tw;
    const float v1 = static_cast<float>(src.y + src.h) / th;
    const SDL_Color c{color.r, color.g, color.b, alpha};
    const SDL_FPoint o = q.origin;
    const SDL_Vertex v[4] = {
        {o, c, {u0, v0}},
        {{o.x + q.across.x, o.y + q.across.y}, c, {u1, v0}},
        {{o.x + q.across.x + q.down.x, o.y + q.across.y + q.down.y}, c, {u1, v1}},
        {{o.x + q.down.x, o.y + q.down.y}, c, {u0, v1}},
    };
    // The corners go round the quad from its origin, and both triangles share the diagonal from
    // corner 0 to corner 2.
    static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
    m_frame.geometry(texture, v, 4, kIndices, 6, blend, scale);
}

bool SdlRenderer::worthPreScaling(const SDL_FRect& rect) const {
    // The threshold is an eighth of the output, counting only what is visible: on 800 by 600 that
    // is 60000 pixels, reached by 300 by 200. Smaller stretched pictures are drawn directly.
    const SDL_FRect screen = outputRect();
    SDL_FRect visible;
    if (!SDL_IntersectFRect(&rect, &screen, &visible)) {
        return false;
    }
    return visible.w * visible.h * 8 >= screen.w * screen.h;
}

// Rounds the placement to whole pixels and a counted turn, so that nearly equal placements ask for
// the same `CopyShape`, then records a copy of the prepared texture. Returns false only when there
// is none and the caller must draw the picture itself. Needs `m_prepared`.
bool SdlRenderer::drawPrepared(SDL_Texture* texture, const SDL_Rect* source, const Placed& placed,
                               SDL_Color mod, SDL_BlendMode blend, SDL_ScaleMode scale) {
    CopyShape shape;
    shape.texture = texture;
    shape.source = sourceOf(texture, source);
    shape.width = roundToPixels(placed.width);
    shape.height = roundToPixels(placed.height);
    // Its corners move under half a pixel a step; a multiple of four keeps the quarters exact.
    const float corner = std::hypot(placed.width, placed.height) / 2;
    shape.steps = 64;
    // Doubles the steps until one step moves a corner by less than half a pixel. A picture of 200
    // by 150 has its corners 125 pixels from the centre, needs 1571 steps and gets 2048, or 0.38
    // pixels a step. The cap of 8192 is reached for corners about 652 pixels out; beyond that a
    // step moves them further.
    while (shape.steps < 8192 &&
           static_cast<float>(shape.steps) < 4 * std::numbers::pi_v<float> * corner) {
        shape.steps *= 2;
    }
    shape.turn = turnOf(placed.angle, shape.steps);
    shape.flip = placed.flip;
    shape.scale = scale;
    // Turning keeps the centre in place but changes the size of the surrounding box, so the box is
    // placed around the centre and not from a corner.
    const SDL_Point box = turnedBox(shape.width, shape.height, shape.turn, shape.steps);
    const SDL_Rect at{
        static_cast<int>(std::lround(placed.centre.x - static_cast<float>(box.x) / 2)),
        static_cast<int>(std::lround(placed.centre.y - static_cast<float>(box.y) / 2)), box.x,
        box.y};
    const SDL_Rect screen{0, 0, static_cast<int>(m_view.output.width),
                          static_cast<int>(m_view.output.height)};
    SDL_Rect visible;
    if (!SDL_IntersectRect(&at, &screen, &visible)) {
        // Nothing is on the screen, so the caller must not fall back to drawing it.
        return true;
    }
    if (shape.turn == 0 && shape.flip == SDL_FLIP_NONE && shape.width == shape.source.w &&
        shape.height == shape.source.h) {
        // Turned by less than a step, at its size: the picture itself, in whole pixels.
        m_frame.copy(texture, source,
                     {static_cast<float>(at.x), static_cast<float>(at.y), static_cast<float>(at.w),
                      static_cast<float>(at.h)},
                     mod, blend, SDL_ScaleModeNearest);
        return true;
    }
    // The window is relative to the box, so only the visible part needs making. With a box at x =
    // -30, 100 wide, it starts at 30 and is 70 wide.
    shape.window = {visible.x - at.x, visible.y - at.y, visible.w, visible.h};
    SDL_Texture* prepared = m_prepared->get(shape);
    if (!prepared) {
        return false;
    }
    // Turned off the quarters, its corners are transparent.
    if (4 * shape.turn % shape.steps != 0) {
        // An opaque picture arrives here without blending, and copied that way the transparent
        // corners would overwrite what lies under them.
        blend = blend == SDL_BLENDMODE_NONE ? SDL_BLENDMODE_BLEND : blend;
    }
    // Colour and opacity are applied at this copy and are not part of the shape, so a picture that
    // fades or changes tint keeps using the same prepared texture.
    m_frame.copy(prepared, nullptr,
                 {static_cast<float>(visible.x), static_cast<float>(visible.y),
                  static_cast<float>(visible.w), static_cast<float>(visible.h)},
                 mod, blend, SDL_ScaleModeNearest);
    return true;
}

// Unlike `drawPrepared`, this asks for a copy at a size shared by many particles and scales it
// when drawing. It relies on `m_prepared` being set: `drawParticles` reaches it only for a turned
// square, and takes that path only when prepared copies exist.
bool SdlRenderer::drawTurnedParticle(SDL_Texture* texture, SDL_ScaleMode scale,
                                     const Placed& placed, SDL_Color mod, SDL_BlendMode blend) {
    CopyShape shape;
    shape.texture = texture;
    shape.source = sourceOf(texture, nullptr);
    // Made at the picture's size halved until one more halving would be smaller than drawn: a
    // burst's shrinking sparks share a few.
    shape.width = shape.source.w;
    shape.height = shape.source.h;
    // Both sides must stay at least as large as drawn, so the copy is only scaled down unless the
    // picture itself is smaller. A 64 by 64 picture drawn at 20 is halved to 32 and stops, since
    // 16 would be too small.
    while (shape.width >= 2 && shape.height >= 2 &&
           static_cast<float>(shape.width / 2) >= placed.width &&
           static_cast<float>(shape.height / 2) >= placed.height) {
        shape.width /= 2;
        shape.height /= 2;
    }
    shape.steps = kParticleSteps;
    shape.turn = turnOf(placed.angle, shape.steps);
    shape.flip = placed.flip;
    shape.scale = scale;
    const SDL_Point box = turnedBox(shape.width, shape.height, shape.turn, shape.steps);
    // The whole box, not cut to the screen, because particles at different places share the copy.
    shape.window = {0, 0, box.x, box.y};
    SDL_Texture* prepared = m_prepared->get(shape);
    if (!prepared) {
        // The caller then draws this particle as a turned copy of the original texture.
        return false;
    }
    // Brings the shared copy to the particle's size: made at 32 and drawn at 20, the factor is
    // 0.625. The box is scaled by it as well, since it is larger than the picture when turned.
    const float kx = placed.width / static_cast<float>(shape.width);
    const float ky = placed.height / static_cast<float>(shape.height);
    const float w = static_cast<float>(box.x) * kx, h = static_cast<float>(box.y) * ky;
    m_frame.copy(prepared, nullptr, {placed.centre.x - w / 2, placed.centre.y - h / 2, w, h}, mod,
                 blend, scale);
    return true;
}

SDL_ScaleMode SdlRenderer::sampling(SDL_Texture* texture, const Quad& q) const {
    SDL_ScaleMode mode = SDL_ScaleModeNearest;
    // The checkerboard keeps its hard squares even when smoothing is on.
    if (m_smooth && texture != m_placeholder) {
        // One texel a pixel, upright: nearest is exact there, and cheapest.
        int w = 0, h = 0;
        SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
        // Sizes within 0.01 of a pixel count as equal, so that float rounding in the transforms
        // does not switch smoothing on for a picture at its own size.
        const bool oneToOne = q.across.y == 0 && q.down.x == 0 &&
                              std::fabs(q.across.x - static_cast<float>(w)) < 0.01f &&
                              std::fabs(q.down.y - static_cast<float>(h)) < 0.01f;
        mode = oneToOne ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
    }
    return mode;
}

// --- frame ------------------------------------------------------------------------------

void SdlRenderer::beginFrame() {
    // Has to precede every text of the frame: it pairs with `evictStale` in `endFrame`, which
    // destroys texts the frame did not draw.
    m_texts.beginFrame();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_renderer, &w, &h);
    const Viewport view = Viewport::fit(m_design, {static_cast<float>(w), static_cast<float>(h)});
    if (view.output.width != m_view.output.width || view.output.height != m_view.output.height) {
        // What the output kept is of another size, or gone.
        m_redrawAll = true;
    }
    // Replaced only after the comparison with the old size above, and before the fill below, which
    // takes its size from here.
    m_view = view;
    // Empties the older of the two records; the frame last shown stays in `m_last` for `endFrame`
    // to compare with.
    m_frame.clear();
    m_stoodIn = false;
    m_drewBackdrop = false;
    // A fill rather than SDL's clear, which ignores the clip rectangle of a partial redraw.
    m_frame.fill(outputRect(), {0, 0, 0, 255}, SDL_BLENDMODE_NONE);
}

SDL_FRect SdlRenderer::outputRect() const {
    return {0, 0, m_view.output.width, m_view.output.height};
}

void SdlRenderer::drawPlaceholder(const Transform& world, Size size, std::uint8_t opacity) {
    drawQuad(m_placeholder, nullptr, quadOf(world, {{0, 0}, size}), Color::white(), opacity,
             SDL_BLENDMODE_BLEND);
}

void SdlRenderer::drawTexture(const Texture& texture, const Transform& world, Size size,
                              Color color, std::uint8_t opacity) {
    // Records up to four things in order: the margins beyond the picture, the fill around its
    // stored part, then the picture as a plain fill or as a copy. A failed picture becomes one
    // checkerboard of the full size.
    const Picture p = picture(texture);
    if (p.failed) {
        drawPlaceholder(world, size, opacity);
        return;
    }
    const Rect part = storedRect(texture, size);
    // What the picture covers: its stored part, or the fill around it.
    const Rect covered = filledRect(texture, size);
    if (const Transform drawn = world * Transform::translation(covered.origin); isUpright(drawn)) {
        // Opposite corners are enough because `drawn` is upright here. `over` is in the same units
        // as `m_view.uncovered` takes, not yet in pixels.
        const Vec2 low = drawn.apply({0, 0});
        const Vec2 high = drawn.apply({covered.size.width, covered.size.height});
        const Rect over{low, {high.x - low.x, high.y - low.y}};
        std::optional<SDL_Color> flat = p.colour;
        if (texture.fill) {
            // The fill surrounds the stored part and so is what meets the margins; it therefore
            // replaces the picture's own colour for them.
            flat = SDL_Color{texture.fill->r, texture.fill->g, texture.fill->b, texture.fill->a};
        }
        EdgeColours edges = p.edges;
        if (flat) {
            // With one flat colour there is nothing to average, and all sides carry the same
            // value.
            edges.side.fill({flat->r, flat->g, flat->b, flat->a});
        }
        fillMargins(over, edges, color, opacity);
    }
    const Quad quad = quadOf(world, part);
    if (texture.fill) {
        fillAround(quadOf(world, covered), quad, *texture.fill, color, opacity);
    }
    // Returns false for a turned quad, and the one-pixel texture is then stretched by `drawQuad`
    // like any picture.
    if (p.colour && fillUpright(quad, *p.colour, color, opacity)) {
        return;
    }
    // A picture without transparency drawn at full opacity covers what is under it: a copy.
    const SDL_BlendMode blend =
        p.opaque && opacity == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    drawQuad(p.texture, nullptr, quad, color, opacity, blend);
}

// Continues the picture's edge colours into the strips of the output that `drawn` leaves
// uncovered. Each strip names the side whose mean colour it takes.
void SdlRenderer::fillMargins(Rect drawn, const EdgeColours& edges, Color tint,
                              std::uint8_t opacity) {
    const Viewport::Strips strips = m_view.uncovered(drawn);
    const Transform toPixels = m_view.toPixels();
    for (std::size_t i = 0; i < strips.count; ++i) {
        const Viewport::Strip& strip = strips.strips[i];
        const EdgeColours::Rgba c = edges.side[static_cast<std::size_t>(strip.side)];
        // The two alphas multiply as fractions of 255, rounded down: 200 at opacity 128 gives 100.
        // A side that is wholly transparent gives 0 and is skipped.
        const Uint8 alpha = static_cast<Uint8>(c.a * opacity / 255);
        if (alpha == 0) {
            continue;
        }
        // Two corners are converted separately because y changes direction between design units
        // and pixels; top-left to bottom-right keeps the width and height positive.
        const Vec2 topLeft = toPixels.apply({strip.rect.left(), strip.rect.top()});
        const Vec2 bottomRight = toPixels.apply({strip.rect.right(), strip.rect.bottom()});
        const SDL_FRect rect{topLeft.x, topLeft.y, bottomRight.x - topLeft.x,
                             bottomRight.y - topLeft.y};
        m_frame.fill(rect,
                     {static_cast<Uint8>(c.r * tint.r / 255),
                      static_cast<Uint8>(c.g * tint.g / 255),
                      static_cast<Uint8>(c.b * tint.b / 255), alpha},
                     alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    }
}

// Paints `fill` over `area` except where `part` will be copied. Overlap would show as a darker
// line when the colour is translucent, and a gap would let the background through.
void SdlRenderer::fillAround(const Quad& area, const Quad& part, const TextureFill& fill,
                             Color tint, std::uint8_t opacity) {
    auto rect = [this](const Quad& q) -> std::optional<Rect> {
        if (q.across.y != 0 || q.down.x != 0 || q.across.x <= 0 || q.down.y <= 0) {
            return std::nullopt; // drawn upright only, as the margins are
        }
        if (!m_wholePixels) {
            return Rect{{q.origin.x, q.origin.y}, {q.across.x, q.down.y}};
        }
        // Where SDL's software renderer puts a copy or a fill: its corner and its size each cut
        // to whole pixels. The fill meets the stored part's copy with no gap and no overlap.
        auto cut = [](float v) { return std::trunc(v); };
        // Corner and size are cut separately: a part at 10.6 and 20.7 wide covers pixels 10 to 30,
        // whereas cutting its far edge, 31.3, would give 31.
        return Rect{{cut(q.origin.x), cut(q.origin.y)}, {cut(q.across.x), cut(q.down.y)}};
    };
    const std::optional<Rect> outer = rect(area), inner = rect(part);
    if (!outer || !inner) {
        return;
    }
    // The stored part lies within the fill's rectangle; cut to whole pixels, it may reach a
    // pixel beyond it.
    const float l = std::clamp(inner->left(), outer->left(), outer->right());
    // Clamped from `l` and not from the outer left edge, so the width cannot become negative.
    const float r = std::clamp(inner->right(), l, outer->right());
    // These rectangles are in pixels, so `bottom()` is the smaller y, the upper edge on the
    // screen.
    const float b = std::clamp(inner->bottom(), outer->bottom(), outer->top());
    const float t = std::clamp(inner->top(), b, outer->top());
    const Rect clipped{{l, b}, {r - l, t - b}};
    const Surround rest = surround(*outer, clipped);
    const SDL_Color colour{fill.r, fill.g, fill.b, fill.a};
    for (std::size_t i = 0; i < rest.count; ++i) {
        const Rect& r = rest.rects[i];
        // `bottom()` is thus the starting corner and the height runs down the screen, as a `Quad`
        // expects.
        fillUpright({{r.left(), r.bottom()}, {r.size.width, 0}, {0, r.size.height}}, colour, tint,
                    opacity);
    }
}

// Returns false only when the quad is not upright and the caller has to draw it another way. An
// invisible or empty quad returns true: there is nothing left to do.
bool SdlRenderer::fillUpright(const Quad& q, SDL_Color colour, Color tint, std::uint8_t opacity) {
    if (q.across.y != 0 || q.down.x != 0) {
        return false;
    }
    // Modulated as a texture's colour and alpha are, so the fill matches the copy it replaces.
    auto mod = [](int a, int b) { return static_cast<Uint8>(a * b / 255); };
    // Full values stay exact, as 255 * 255 / 255 is 255, so an opaque colour at full opacity needs
    // no blending below.
    const Uint8 alpha = mod(colour.a, opacity);
    if (alpha == 0 || q.across.x == 0 || q.down.y == 0) {
        return true;
    }
    // A mirrored quad has negative edges. A flat colour looks the same mirrored, so the rectangle
    // is only put in order: origin 50 and edge -20 become 30 and 20.
    const SDL_FRect rect{std::min(q.origin.x, q.origin.x + q.across.x),
                         std::min(q.origin.y, q.origin.y + q.down.y), std::fabs(q.across.x),
                         std::fabs(q.down.y)};
    m_frame.fill(rect, {mod(colour.r, tint.r), mod(colour.g, tint.g), mod(colour.b, tint.b), alpha},
                 alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    return true;
}

const SdlRenderer::Text* SdlRenderer::text(const std::string& fontPath, float size,
                                           const std::string& value) {
    // The function passed in makes a text the cache does not hold: it renders it, records its size
    // and gives the texture to the cache, which frees it through the calls in `endFrame` and the
    // destructor. It returns false when there is no font, surface or texture.
    return m_texts.get(fontPath, size, value, [&](int, Text& made) {
        TTF_Font* font = m_fonts.get(fontPath, size);
        if (!font) {
            // The label's own font is unreadable (reported once): the shipped system font stands
            // in.
            font = m_fonts.get(m_fallbackFont, size);
        }
        if (!font) {
            return false;
        }
        // Rendered white once; the label's colour tints it when drawn.
        SDL_Surface* surface = TTF_RenderUTF8_Blended(font, value.c_str(), {255, 255, 255, 255});
        if (!surface) {
            return false;
        }
        made.width = static_cast<float>(surface->w);
        made.height = static_cast<float>(surface->h);
        made.texture = SDL_CreateTextureFromSurface(m_renderer, surface);
        SDL_FreeSurface(surface);
        return made.texture != nullptr;
    });
}

void SdlRenderer::drawLabel(const Label& label, const Transform& world) {
    // SDL_ttf fails on text of no width, which would otherwise show the checkerboard for an empty
    // label.
    if (label.text().empty()) {
        return;
    }
    const Text* t = text(label.fontPath(), label.fontSize(), label.text());
    if (!t) {
        drawPlaceholder(world, label.contentSize(), label.opacity());
        return;
    }
    // The quad takes the label's content size and not the texture's, so the rendered text is
    // fitted to the box the scene laid out.
    drawQuad(t->texture, nullptr, quadOf(world, {{0, 0}, label.contentSize()}), label.color(),
             label.opacity(), SDL_BLENDMODE_BLEND);
}

// Works in two passes: the first computes every visible square and notes whether all are upright
// or at least rectangles, the second draws them all by the method this allows.
void SdlRenderer::drawParticles(const ParticleSystem& system, const Transform& world) {
    SDL_Texture* texture = m_dot;
    SDL_ScaleMode scale = m_smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
    const Texture* stored = nullptr; // the picture whose stored part is drawn, if any
    if (const TexturePtr& t = system.texture()) {
        const Picture p = picture(*t);
        texture = p.texture;
        if (p.failed) {
            // A failed picture has no texture. The checkerboard is drawn over the whole square, as
            // `stored` stays null.
            texture = m_placeholder;
            scale = SDL_ScaleModeNearest;
        } else {
            stored = t.get();
        }
    }
    const Color tint = system.color();
    const std::uint8_t opacity = system.opacity();
    // Kept as members and only cleared, so that their memory is used again from call to call.
    m_squares.clear();
    m_squareColours.clear();
    bool upright = true, rectangles = true;
    for (const ParticleSystem::Particle& particle : system.particles()) {
        const ParticleLook look = particleLook(particle, tint, opacity);
        if (look.invisible()) {
            // Left out before the shape checks, so an invisible particle cannot force the others
            // onto a slower path.
            continue;
        }
        const float size = look.size;
        const Transform local = particleSquare(world, particle, size);
        const Size square{size, size};
        const Quad q = quadOf(local, stored ? storedRect(*stored, square) : Rect{{0, 0}, square});
        // One turned or mirrored particle is enough to clear this flag for the whole system.
        upright = upright && q.across.y == 0 && q.down.x == 0 && q.across.x > 0 && q.down.y > 0;
        rectangles = rectangles && placedOf(q).has_value();
        m_squares.push_back(q);
        m_squareColours.push_back({look.r, look.g, look.b, look.a});
    }
    const SDL_BlendMode blend =
        system.definition().additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    // Upright squares are copies, which SDL's software renderer draws several times faster than
    // the same squares as triangles; turned ones are copies of prepared turned pictures.
    if (upright || (m_prepared && rectangles)) {
        // Without particles both flags are still true, so this loop runs zero times and the
        // triangle path is not given empty arrays. Otherwise squares are drawn in the system's
        // order, which decides what overlaps what.
        for (std::size_t i = 0; i < m_squares.size(); ++i) {
            const Quad& q = m_squares[i];
            const SDL_Color c = m_squareColours[i];
            if (q.across.y == 0 && q.down.x == 0 && q.across.x > 0 && q.down.y > 0) {
                m_frame.copy(texture, nullptr, {q.origin.x, q.origin.y, q.across.x, q.down.y}, c,
                             blend, scale);
            } else if (const std::optional<Placed> placed = placedOf(q)) {
                // Always has a value to work with: a square that is not upright gets here only
                // when every square passed `placedOf`.
                if (!drawTurnedParticle(texture, scale, *placed, c, blend)) {
                    m_frame.copyTurned(texture, nullptr,
                                       {placed->centre.x - placed->width / 2,
                                        placed->centre.y - placed->height / 2, placed->width,
                                        placed->height},
                                       placed->angle, placed->flip, c, blend, scale);
                }
            }
        }
        return;
    }
    // All squares go into one geometry call, which takes turned and sheared ones alike, each with
    // its colour in its vertices.
    m_vertices.clear();
    m_indices.clear();
    for (std::size_t i = 0; i < m_squares.size(); ++i) {
        const Quad& q = m_squares[i];
        const SDL_Color c = m_squareColours[i];
        // Four vertices a square: the third starts at 8 and is indexed 8, 9, 10 and 8, 10, 11.
        const int base = static_cast<int>(m_vertices.size());
        m_vertices.push_back({q.origin, c, {0, 0}});
        m_vertices.push_back({{q.origin.x + q.across.x, q.origin.y + q.across.y}, c, {1, 0}});
        m_vertices.push_back(
            {{q.origin.x + q.across.x + q.down.x, q.origin.y + q.across.y + q.down.y}, c, {1, 1}});
        m_vertices.push_back({{q.origin.x + q.down.x, q.origin.y + q.down.y}, c, {0, 1}});
        for (int k : {0, 1, 2, 0, 2, 3}) {
            m_indices.push_back(base + k);
        }
    }
    m_frame.geometry(texture, m_vertices.data(), static_cast<int>(m_vertices.size()),
                     m_indices.data(), static_cast<int>(m_indices.size()), blend, scale);
}

void SdlRenderer::fillScreen(Color color, std::uint8_t alpha) {
    if (alpha == 0) {
        return;
    }
    if (color.r == 0 && color.g == 0 && color.b == 0) {
        // The backdrop holds the calls undimmed, and is dimmed as one copy.
        standIn();
        // Must follow `standIn`, which takes the calls recorded so far while they are still at
        // full brightness.
        m_frame.darken(alpha);
        return;
    }
    m_frame.fill(outputRect(), {color.r, color.g, color.b, alpha}, SDL_BLENDMODE_BLEND);
}

void SdlRenderer::drawStats(const FrameStats& stats) {
    // Uses the shipped font, with the size chosen for the current output. Without that font the
    // figures are left out and the frame goes on.
    const Text* t = text(m_fallbackFont, StatsOverlay::fontSize(m_view), statsText(stats));
    if (!t) {
        return;
    }
    const StatsOverlay place = StatsOverlay::place(t->width, t->height, m_view);
    const SDL_FRect back{place.backX, place.backY, place.backWidth, place.backHeight};
    m_frame.fill(back, {0, 0, 0, StatsOverlay::kBackingAlpha}, SDL_BLENDMODE_BLEND);
    // Built directly, without `quadOf`: the overlay's place is already in output pixels.
    const Quad q{{place.textX, place.textY}, {t->width, 0}, {0, t->height}};
    drawQuad(t->texture, nullptr, q, Color::white(), 255, SDL_BLENDMODE_BLEND);
}

// `outputRect` in whole pixels, the form that clipping and the comparison of records need.
SDL_Rect SdlRenderer::outputBox() const {
    return {0, 0, static_cast<int>(m_view.output.width), static_cast<int>(m_view.output.height)};
}

void SdlRenderer::standIn() {
    if (!m_backdrop || m_stoodIn) {
        return;
    }
    // Set before the work so that it happens once a frame: at the first black fade, or in
    // `endFrame` if there was none. `beginFrame` clears it.
    m_stoodIn = true;
    if (m_backdrop->standIn(m_frame, outputBox())) {
        // The record no longer compares with the last one call by call, so the whole output is
        // drawn this time.
        m_redrawAll = true;
    }
    m_drewBackdrop = m_backdrop->stoodIn();
}

void SdlRenderer::endFrame(const FrameStats* stats) {
    // Comes before the figures are recorded, so that they do not become part of the backdrop.
    standIn();
    if (stats) {
        drawStats(*stats);
    }
    const SDL_Rect screen = outputBox();
    m_frame.dropClearUnderCover(screen);
    std::optional<std::vector<SDL_Rect>> changed;
    // Partial redraw needs the option set and a last record that still describes the output; a new
    // size, a released texture or a new backdrop rules that out for one frame.
    if (m_damage && !m_redrawAll) {
        changed = changedRects(m_last, m_frame, screen);
    }
    if (changed) {
        for (const SDL_Rect& rect : *changed) {
            // The whole record is replayed for each rectangle with drawing clipped to it. An empty
            // list therefore replays nothing: the output already shows this frame.
            m_frame.replay(m_renderer, &rect);
        }
        m_changed = std::move(*changed);
    } else {
        m_frame.replay(m_renderer, nullptr);
        m_changed.assign(1, screen);
    }
    // Moving the list out leaves the optional engaged, so this still tells a partial redraw from a
    // full one.
    m_wholeFrame = !changed;
    m_redrawAll = false;
    // This frame becomes the one to compare with next. The older record, which may still name
    // texts destroyed below, moves to `m_frame` and is cleared by the next `beginFrame`.
    std::swap(m_last, m_frame);
    // After the replay: the texts this frame drew are kept, the others were not drawn.
    m_texts.evictStale([this](SDL_Texture* texture) {
        // Copies made from the text are dropped while its address still belongs to it; a later
        // texture at the same address would otherwise be drawn with the old text's pixels.
        if (m_prepared) {
            m_prepared->forget(texture);
        }
        SDL_DestroyTexture(texture);
    });
    if (m_prepared) {
        // After the replay too, as it may destroy copies over the budget.
        m_prepared->endFrame();
    }
    if (m_present) {
        SDL_RenderPresent(m_renderer);
    } else {
        // Without presenting, SDL may still hold the calls in its batch; flushing carries them
        // out, so the target's pixels are complete when this returns.
        SDL_RenderFlush(m_renderer);
    }
}

} // namespace sp::sdl
