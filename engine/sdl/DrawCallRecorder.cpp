/*
 * Passes drawing on to an inner renderer and writes down the same picture as calls in output
 * pixels. Each frame starts by fitting the design area to the current output, and the resulting
 * view turns the positions of that frame into pixels. World transforms become a corner and two
 * edge vectors, from which a copy or a quad is chosen; flat colours become fills. The inner
 * renderer draws first, since the choice of call depends on what its decoding finds out.
 */
#include "sdl/DrawCallRecorder.h"

#include "runtime/ParticleLook.h"
#include "scene/Label.h"
#include "scene/ParticleSystem.h"
#include "sdl/FontCache.h"
#include "sdl/SdlImageLoader.h"
#include "services/AssetResolver.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace sp::sdl {

namespace {

// Multiplies two channels of 0 to 255, with 255 as one, and rounds down: 255 and 255 give 255, 128
// and 128 give 64.
Uint8 modulated(int a, int b) {
    return static_cast<Uint8>(a * b / 255);
}

SDL_Color modulation(Color tint, std::uint8_t alpha) {
    return {tint.r, tint.g, tint.b, alpha};
}

// A fully opaque colour replaces what is under it, so it needs no blending.
SDL_BlendMode opaqueOrBlended(SDL_Color colour) {
    return colour.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
}

} // namespace

// The writer is held by reference and must outlive the recorder.
DrawCallRecorder::DrawCallRecorder(Renderer& inner, const AssetResolver& assets,
                                   DrawCallWriter& writer, Size design,
                                   std::function<Size()> outputSize)
    : m_inner(inner), m_assets(assets), m_writer(writer), m_design(design),
      m_outputSize(std::move(outputSize)) {}

// To be called before beginFrame(), which writes these values; without a new call the next frame
// repeats them.
void DrawCallRecorder::nextFrame(std::uint64_t number, std::string scene) {
    m_frame = number;
    m_scene = std::move(scene);
}

void DrawCallRecorder::beginFrame() {
    m_inner.beginFrame();
    // Asked anew each frame, so a resized window changes the view from its next frame on.
    const Size output = m_outputSize();
    m_view = Viewport::fit(m_design, output);
    m_writer.beginFrame(m_frame, static_cast<int>(output.width), static_cast<int>(output.height),
                        m_scene);
}

// Gives the top-left corner as a point and the top and left edges as vectors, which leave out the
// translation. At 2 pixels a point, an upright part of 10 x 20 has (20, 0) across and (0, 40)
// down: m.d is -2 there, and the minus sign makes it point down the screen.
DrawCallRecorder::Corners DrawCallRecorder::cornersOf(const Transform& world, Rect part) const {
    const Transform m = m_view.toPixels() * world;
    // From the top-left corner: y runs up in design points and down in pixels.
    return {m.apply({part.left(), part.top()}),
            {m.a * part.size.width, m.b * part.size.width},
            {-m.c * part.size.height, -m.d * part.size.height}};
}

// Picks the simplest call that shows the parallelogram: an upright copy, a turned one, or a quad
// if its edges are not at right angles. Nothing is written for zero alpha or an edge without
// length.
void DrawCallRecorder::place(int image, const Corners& q, SDL_Color mod, SDL_BlendMode blend) {
    const float across = std::hypot(q.across.x, q.across.y);
    const float down = std::hypot(q.down.x, q.down.y);
    if (mod.a == 0 || across <= 0 || down <= 0) {
        return;
    }
    DrawCall call;
    call.kind = DrawCall::Kind::Copy;
    call.image = image;
    call.colour = mod;
    call.blend = blend;
    const float dot = q.across.x * q.down.x + q.across.y * q.down.y;
    // Dividing the dot product by both lengths would give the cosine of the angle between the
    // edges, so the limit of 0.0001 means the same at every size and absorbs rounding.
    if (std::fabs(dot) > 1e-4f * across * down) {
        // Sheared: no copy draws it.
        call.kind = DrawCall::Kind::Quad;
        const Vec2 o = q.origin;
        call.corners = {SDL_FPoint{o.x, o.y},
                        {o.x + q.across.x, o.y + q.across.y},
                        {o.x + q.across.x + q.down.x, o.y + q.across.y + q.down.y},
                        {o.x + q.down.x, o.y + q.down.y}};
    } else if (q.across.y == 0 && q.down.x == 0 && q.across.x > 0 && q.down.y > 0) {
        // Taken straight from the edges, without the detour over centre and angle and its
        // rounding.
        call.rect = {q.origin.x, q.origin.y, q.across.x, q.down.y};
    } else {
        // Turned about its centre, mirrored by a flip of its rows.
        const float cross = q.across.x * q.down.y - q.across.y * q.down.x;
        // SDL turns a copy about its centre, so the rectangle is laid unturned around the centre
        // of the parallelogram.
        const float cx = q.origin.x + (q.across.x + q.down.x) / 2;
        const float cy = q.origin.y + (q.across.y + q.down.y) / 2;
        call.rect = {cx - across / 2, cy - down / 2, across, down};
        // A quarter turn clockwise has across at (0, 10), which gives 90 degrees. Mirrored left to
        // right, across is (-10, 0) and down (0, 10): the angle is 180, the cross product -100,
        // and half a turn with the rows flipped is just that mirror image.
        call.angle = std::atan2(q.across.y, q.across.x) * 180.0f / std::numbers::pi_v<float>;
        call.flip = cross < 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
    }
    m_writer.call(call);
}

void DrawCallRecorder::fill(const SDL_FRect& rect, SDL_Color colour, SDL_BlendMode blend) {
    DrawCall call;
    call.kind = DrawCall::Kind::Fill;
    call.rect = rect;
    call.colour = colour;
    call.blend = blend;
    m_writer.call(call);
}

// Takes design points. The top edge has the smaller y in pixels, so the height comes out positive.
void DrawCallRecorder::fill(Rect designRect, SDL_Color colour) {
    const Transform toPixels = m_view.toPixels();
    const Vec2 topLeft = toPixels.apply({designRect.left(), designRect.top()});
    const Vec2 bottomRight = toPixels.apply({designRect.right(), designRect.bottom()});
    fill({topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y}, colour,
         opaqueOrBlended(colour));
}

// A name that does not resolve is logged as it stands.
int DrawCallRecorder::fileImage(const std::string& name) {
    return m_writer.image(
        {DrawImage::Kind::File, m_assets.resolve(name).value_or(name), 0, std::string()});
}

void DrawCallRecorder::drawTexture(const Texture& texture, const Transform& world, Size size,
                                   Color color, std::uint8_t opacity) {
    // First: drawing it waits for its decode, which tells its stored colour and edges.
    m_inner.drawTexture(texture, world, size, color, opacity);
    // Null when the pixels are missing or of another kind; the picture is then logged by its name
    // and blended.
    auto* decoded = dynamic_cast<SdlPicture*>(texture.pixels.get());
    // The checker covers the full size, not just a stored part, and takes the opacity but not the
    // tint.
    if (texture.placeholder || (decoded && !decoded->texture())) {
        place(m_writer.image({DrawImage::Kind::Checker, {}, 0, {}}),
              cornersOf(world, {{0, 0}, size}), modulation(Color::white(), opacity),
              SDL_BLENDMODE_BLEND);
        return;
    }
    const std::optional<SDL_Color> stored = decoded ? decoded->colour() : std::nullopt;
    const Rect part = storedRect(texture, size);
    // Moved to the stored part's origin, so that (0, 0) and the part's size are its opposite
    // corners. Strips are filled only beside an upright picture.
    if (const Transform drawn = world * Transform::translation(part.origin); isUpright(drawn)) {
        EdgeColours edges = decoded ? decoded->edges() : EdgeColours{};
        // A picture of one colour has that colour at all four edges.
        if (stored) {
            edges.side.fill({stored->r, stored->g, stored->b, stored->a});
        }
        const Vec2 low = drawn.apply({0, 0});
        const Vec2 high = drawn.apply({part.size.width, part.size.height});
        const Viewport::Strips strips = m_view.uncovered({low, {high.x - low.x, high.y - low.y}});
        for (std::size_t i = 0; i < strips.count; ++i) {
            const EdgeColours::Rgba c = edges.side[static_cast<std::size_t>(strips.strips[i].side)];
            // A side whose alpha comes to 0 adds no fill.
            if (const Uint8 alpha = modulated(c.a, opacity); alpha > 0) {
                fill(strips.strips[i].rect, {modulated(c.r, color.r), modulated(c.g, color.g),
                                             modulated(c.b, color.b), alpha});
            }
        }
    }
    const Corners q = cornersOf(world, part);
    // Mirrored pictures qualify too, as only the slanting components must be 0. A turned one goes
    // on to place() as a copy of its file.
    if (stored && q.across.y == 0 && q.down.x == 0) {
        // A stored colour drawn upright is a fill.
        const SDL_Color c = *stored;
        const Uint8 alpha = modulated(c.a, opacity);
        if (alpha > 0 && q.across.x != 0 && q.down.y != 0) {
            const SDL_Color colour{modulated(c.r, color.r), modulated(c.g, color.g),
                                   modulated(c.b, color.b), alpha};
            // A mirrored edge has a negative length: from x 50 with -20 across, the fill starts at
            // 30 and is 20 wide.
            fill({std::min(q.origin.x, q.origin.x + q.across.x),
                  std::min(q.origin.y, q.origin.y + q.down.y), std::fabs(q.across.x),
                  std::fabs(q.down.y)},
                 colour, opaqueOrBlended(colour));
        }
        return;
    }
    // Blending can be left out only if neither the picture nor the opacity lets anything through.
    const bool opaque = decoded && decoded->opaque();
    place(decoded ? m_writer.image({DrawImage::Kind::File, decoded->path(), 0, {}})
                  : fileImage(texture.name),
          q, modulation(color, opacity),
          opaque && opacity == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

void DrawCallRecorder::drawLabel(const Label& label, const Transform& world) {
    m_inner.drawLabel(label, world);
    if (label.text().empty()) {
        return;
    }
    // Named by font, whole-pixel size and text, so labels that agree in these share one image;
    // colour and opacity go into the call.
    const int text = m_writer.image({DrawImage::Kind::Text, label.fontPath(),
                                     FontCache::pixelSize(label.fontSize()), label.text()});
    place(text, cornersOf(world, {{0, 0}, label.contentSize()}),
          modulation(label.color(), label.opacity()), SDL_BLENDMODE_BLEND);
}

void DrawCallRecorder::drawParticles(const ParticleSystem& system, const Transform& world) {
    m_inner.drawParticles(system, world);
    // One image serves all particles, so it is looked up once before the loop.
    int image = -1;
    const Texture* stored = nullptr; // the picture whose stored part is drawn, if any
    if (const TexturePtr& t = system.texture()) {
        auto* decoded = dynamic_cast<SdlPicture*>(t->pixels.get());
        if (t->placeholder || (decoded && !decoded->texture())) {
            image = m_writer.image({DrawImage::Kind::Checker, {}, 0, {}});
        } else {
            image = decoded ? m_writer.image({DrawImage::Kind::File, decoded->path(), 0, {}})
                            : fileImage(t->name);
            stored = t.get();
        }
    } else {
        image = m_writer.image({DrawImage::Kind::Dot, {}, 0, {}});
    }
    const SDL_BlendMode blend =
        system.definition().additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    for (const ParticleSystem::Particle& particle : system.particles()) {
        const ParticleLook look = particleLook(particle, system.color(), system.opacity());
        if (look.invisible()) {
            continue;
        }
        const float size = look.size;
        // Places a square from (0, 0) to (size, size) where the particle is; with a picture, only
        // the stored part of that square is drawn.
        const Transform local = particleSquare(world, particle, size);
        const Size square{size, size};
        place(image, cornersOf(local, stored ? storedRect(*stored, square) : Rect{{0, 0}, square}),
              {look.r, look.g, look.b, look.a}, blend);
    }
}

// Covers the whole output, including what lies outside the design area.
void DrawCallRecorder::fillScreen(Color color, std::uint8_t alpha) {
    m_inner.fillScreen(color, alpha);
    if (alpha > 0) {
        // Blended even when opaque, as a fade over the frame is.
        fill({0, 0, m_view.output.width, m_view.output.height}, modulation(color, alpha),
             SDL_BLENDMODE_BLEND);
    }
}

// The writer comes last, flushing the frame's lines once the inner renderer has finished.
void DrawCallRecorder::endFrame(const FrameStats* stats) {
    // The statistics' overlay is the window's own, not the game's: left out.
    m_inner.endFrame(stats);
    m_writer.endFrame();
}

} // namespace sp::sdl
