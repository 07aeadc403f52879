/*
 * Collects a frame as a list of textured quads and hands it to the browser at the end. The drawing
 * methods place their quads with the view that `beginFrame` sets, so it must run before them, and
 * they append to `m_frame` through `addQuad`. `endFrame` compares that list with `m_last`, the
 * quads now on the canvas, draws the whole or only the changed rectangles, and swaps the two.
 * Textures are known by the browser's numbers, kept by picture name or in the text cache;
 * releasing one that a kept frame used forces a whole redraw, because numbers can be reused.
 */
#include "web/WebRenderer.h"

#include "base/Log.h"
#include "runtime/BuiltInPictures.h"
#include "runtime/ParticleLook.h"
#include "scene/Label.h"
#include "scene/ParticleSystem.h"
#include "services/AssetResolver.h"
#include "web/Browser.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sp::web {

WebRenderer::WebRenderer(const AssetResolver& assets, Logger& log, Size designSize)
    : m_log(log), m_design(designSize) {
    m_fallbackFont = assets.directory() + "/Arial.ttf";
    constexpr int kChecker = builtin::kCheckerSide;
    std::uint8_t checker[kChecker * kChecker * 4];
    for (int y = 0; y < kChecker; ++y) {
        for (int x = 0; x < kChecker; ++x) {
            const builtin::Rgb c = builtin::checkerTexel(x, y);
            // Four bytes a texel, row after row: with a side of 8, the texel x 1, y 2 would start
            // at byte (2 * 8 + 1) * 4 = 68.
            std::uint8_t* p = checker + (y * kChecker + x) * 4;
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = 255;
        }
    }
    m_placeholder = browser::pixelTexture(kChecker, kChecker, checker, false);

    constexpr int kDot = builtin::kDotSide;
    std::uint8_t dot[kDot * kDot * 4];
    for (int y = 0; y < kDot; ++y) {
        for (int x = 0; x < kDot; ++x) {
            std::uint8_t* p = dot + (y * kDot + x) * 4;
            // White everywhere, with the shape in alpha alone, so a particle's colour comes from
            // its vertices.
            p[0] = p[1] = p[2] = 255;
            p[3] = builtin::dotAlpha(x, y);
        }
    }
    m_dot = browser::pixelTexture(kDot, kDot, dot, true);
    // One white texel lets plain colour quads (fills, margins, the stats backing) go the same way
    // as pictures.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    m_white = browser::pixelTexture(1, 1, white, false);
}

// Texts are released straight through the browser, not through `forgetTexture`, as no later frame
// will be compared. Pictures that failed to decode have the number 0 and nothing to release.
WebRenderer::~WebRenderer() {
    for (auto& [name, p] : m_pictures) {
        if (p.id) {
            browser::releaseTexture(p.id);
        }
    }
    m_texts.clear(browser::releaseTexture);
    for (int id : {m_placeholder, m_dot, m_white}) {
        browser::releaseTexture(id);
    }
}

// An unknown name is ignored. Erasing the entry also forgets a failed decode, so the next draw of
// that name tries again and may log again.
void WebRenderer::releaseTexture(const std::string& name) {
    if (auto it = m_pictures.find(name); it != m_pictures.end()) {
        if (it->second.id) {
            forgetTexture(it->second.id);
        }
        m_pictures.erase(it);
    }
}

void WebRenderer::forgetTexture(int id) {
    browser::releaseTexture(id);
    // Another picture may take its number and be drawn in its place: a match by number would
    // then keep the old picture on the canvas.
    const auto drew = [id](const Call& call) { return call.texture == id; };
    // Both frames count: `m_last` is compared with the next one, and `m_frame` may already hold
    // quads of the frame being built. A match in outdated calls costs only one whole redraw.
    if (std::any_of(m_last.calls.begin(), m_last.calls.end(), drew) ||
        std::any_of(m_frame.calls.begin(), m_frame.calls.end(), drew)) {
        m_redrawAll = true;
    }
}

// Decodes at the first draw and keeps the result by name, failures included, so a broken picture
// is not tried and logged at each draw. The reference survives later insertions into the map, but
// not `releaseTexture` of the same name.
const WebRenderer::Picture& WebRenderer::picture(const Texture& texture) {
    if (auto it = m_pictures.find(texture.name); it != m_pictures.end()) {
        return it->second;
    }
    Picture p;
    if (auto made = browser::pictureTexture(texture.name)) {
        p.id = made->id;
        p.edges = browser::pictureEdges(texture.name);
    } else {
        p.failed = true;
        m_log.log(LogPriority::Error, "render", "cannot decode picture " + texture.name);
    }
    return m_pictures.emplace(texture.name, p).first->second;
}

// `across` and `down` are the picture's two sides after the transform, so rotation and skew are
// kept. For example, m.a = 2, m.d = -2 and no skew turn a size of 10 x 5 into across (20, 0) and
// down (0, 10).
WebRenderer::Quad WebRenderer::quadOf(const Transform& world, Size size) const {
    // Design points (y up) to canvas pixels (y down), stretched to the whole canvas.
    const Transform m = m_view.toPixels() * world;
    // The picture's top-left corner is the content rectangle's top-left, (0, height).
    return {m.apply({0, size.height}),
            {m.a * size.width, m.b * size.width},
            {-m.c * size.height, -m.d * size.height}};
}

namespace {

/// Floats of one vertex; vertices of one quad (two triangles).
constexpr std::uint32_t kVertexFloats = 8;
// `addQuad` must append exactly this many vertices: `same` compares 6 * 8 = 48 floats from a
// call's first one, and `draw` counts batches in these steps.
constexpr int kQuadVertices = 6;

/// A canvas coordinate as a whole pixel, kept far from the ends of an int (a node thrown far
/// away, or one whose position is not a number).
int wholePixel(float v) {
    constexpr float kFar = 1e7f;
    // Not-a-number fails the first comparison and becomes -kFar. Converting it, or a float outside
    // int's range, would be undefined behaviour.
    return static_cast<int>(v > -kFar ? (v < kFar ? v : kFar) : -kFar);
}

} // namespace

void WebRenderer::addQuad(int texture, bool additive, const Quad& q, Rgba c) {
    const Vec2 p0 = q.origin;
    const Vec2 p1{p0.x + q.across.x, p0.y + q.across.y};
    const Vec2 p2{p1.x + q.down.x, p1.y + q.down.y};
    const Vec2 p3{p0.x + q.down.x, p0.y + q.down.y};
    std::vector<float>& out = m_frame.vertices;
    // The start is taken before the vertices are appended: the third quad of a frame begins at
    // float 96.
    Call call{texture, additive, static_cast<std::uint32_t>(out.size()), {}};
    auto vertex = [&](Vec2 p, float u, float v) {
        out.insert(out.end(), {p.x, p.y, u, v, c.r, c.g, c.b, c.a});
    };
    vertex(p0, 0, 0);
    vertex(p1, 1, 0);
    vertex(p2, 1, 1);
    vertex(p0, 0, 0);
    vertex(p2, 1, 1);
    vertex(p3, 0, 1);
    // A pixel is drawn when its centre is inside: its corners' box, rounded out, holds them
    // all; one more for safety.
    const float left = std::min({p0.x, p1.x, p2.x, p3.x});
    const float right = std::max({p0.x, p1.x, p2.x, p3.x});
    const float top = std::min({p0.y, p1.y, p2.y, p3.y});
    const float bottom = std::max({p0.y, p1.y, p2.y, p3.y});
    // Corners from 10.2 to 20.5 give x0 = 10 - 1 = 9 and a width of 21 + 1 - 9 = 13, which is
    // pixels 9 to 21.
    const int x0 = wholePixel(std::floor(left)) - 1;
    const int y0 = wholePixel(std::floor(top)) - 1;
    call.bounds = {x0, y0, wholePixel(std::ceil(right)) + 1 - x0,
                   wholePixel(std::ceil(bottom)) + 1 - y0};
    m_frame.calls.push_back(call);
}

void WebRenderer::beginFrame() {
    m_texts.beginFrame();
    const browser::FrameStart start = browser::beginFrame();
    if (start.fresh) {
        m_redrawAll = true;
    }
    m_view = Viewport::fit(m_design, start.size);
    // After the swap in `endFrame` this still holds the frame before the last. Clearing keeps the
    // vectors' memory for reuse.
    m_frame.calls.clear();
    m_frame.vertices.clear();
    m_frame.output = start.size;
}

// The tint is left out, so the checker keeps its own colours and only fades with the opacity.
void WebRenderer::drawPlaceholder(const Transform& world, Size size, std::uint8_t opacity) {
    addQuad(m_placeholder, false, quadOf(world, size), {1, 1, 1, opacity / 255.0f});
}

// Quads are added from back to front: the margins, the fill around the stored part, then the
// picture itself. A placeholder or a failed picture becomes one checker quad over the full `size`,
// with no margins or fill.
void WebRenderer::drawTexture(const Texture& texture, const Transform& world, Size size,
                              Color color, std::uint8_t opacity) {
    if (opacity == 0) {
        return;
    }
    if (texture.placeholder) {
        drawPlaceholder(world, size, opacity);
        return;
    }
    const Picture& p = picture(texture);
    if (p.failed) {
        drawPlaceholder(world, size, opacity);
        return;
    }
    const Rect part = storedRect(texture, size);
    // What the picture covers: its stored part, or the fill around it.
    const Rect covered = filledRect(texture, size);
    // Two opposite corners describe the picture only while its sides run along the axes, hence the
    // test.
    if (const Transform drawn = world * Transform::translation(covered.origin); isUpright(drawn)) {
        const Vec2 low = drawn.apply({0, 0});
        const Vec2 high = drawn.apply({covered.size.width, covered.size.height});
        EdgeColours edges = p.edges;
        if (const std::optional<TextureFill>& f = texture.fill) {
            // With a fill, the outer edge is the fill's colour, so it replaces the picture's own
            // edge colours on each side.
            edges.side.fill({f->r, f->g, f->b, f->a});
        }
        fillMargins({low, {high.x - low.x, high.y - low.y}}, edges, color, opacity);
    }
    if (const std::optional<TextureFill>& f = texture.fill) {
        const Surround rest = surround(covered, part);
        for (std::size_t i = 0; i < rest.count; ++i) {
            const Rect& r = rest.rects[i];
            // Two bytes are multiplied, so the divisor is 255 * 255 = 65025: a fill of 255 under a
            // tint of 128 gives 32640 / 65025, about 0.5.
            addQuad(m_white, false, quadOf(world * Transform::translation(r.origin), r.size),
                    {f->r * color.r / 65025.0f, f->g * color.g / 65025.0f,
                     f->b * color.b / 65025.0f, f->a * opacity / 65025.0f});
        }
    }
    addQuad(p.id, false, quadOf(world * Transform::translation(part.origin), part.size),
            {color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, opacity / 255.0f});
}

void WebRenderer::fillMargins(Rect drawn, const EdgeColours& edges, Color tint,
                              std::uint8_t opacity) {
    const Viewport::Strips strips = m_view.uncovered(drawn);
    for (std::size_t i = 0; i < strips.count; ++i) {
        const Viewport::Strip& strip = strips.strips[i];
        const EdgeColours::Rgba c = edges.side[static_cast<std::size_t>(strip.side)];
        if (c.a == 0) {
            continue;
        }
        // The strip is already in design points, so it takes only a translation and not the node's
        // transform.
        addQuad(m_white, false, quadOf(Transform::translation(strip.rect.origin), strip.rect.size),
                {c.r * tint.r / 65025.0f, c.g * tint.g / 65025.0f, c.b * tint.b / 65025.0f,
                 c.a * opacity / 65025.0f});
    }
}

const WebRenderer::Text* WebRenderer::text(const std::string& fontPath, float size,
                                           const std::string& value) {
    return m_texts.get(fontPath, size, value, [&](int pixelSize, Text& made) {
        const browser::TextureInfo texture = browser::textTexture(fontPath, pixelSize, value);
        made = {texture.id, static_cast<float>(texture.width), static_cast<float>(texture.height)};
        // The number 0 means the browser made no texture, and this tells the cache so.
        return texture.id != 0;
    });
}

// The text's texture is stretched to the label's content size, so the label fills its laid-out box
// whatever the texture's whole-pixel size.
void WebRenderer::drawLabel(const Label& label, const Transform& world) {
    if (label.text().empty() || label.opacity() == 0) {
        return;
    }
    const Text* t = text(label.fontPath(), label.fontSize(), label.text());
    if (!t) {
        drawPlaceholder(world, label.contentSize(), label.opacity());
        return;
    }
    const Color c = label.color();
    addQuad(t->texture, false, quadOf(world, label.contentSize()),
            {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, label.opacity() / 255.0f});
}

// Without a texture the particles are dots; with a placeholder or a failed picture they are
// checkers. The texture and blending are chosen once for the system, so its quads join into one
// batch in `draw`.
void WebRenderer::drawParticles(const ParticleSystem& system, const Transform& world) {
    int texture = m_dot;
    Rect part{{0, 0}, {1, 1}};
    if (const TexturePtr& t = system.texture()) {
        const Picture* p = t->placeholder ? nullptr : &picture(*t);
        texture = (!p || p->failed) ? m_placeholder : p->id;
        if (texture != m_placeholder) {
            // Measured in a unit square here and scaled by each particle's size below: a left edge
            // of 0.25 on a particle of size 40 moves the quad by 10. The dot and the checker keep
            // the full square.
            part = storedRect(*t, {1, 1});
        }
    }
    const Color tint = system.color();
    const std::uint8_t opacity = system.opacity();
    const bool additive = system.definition().additive;
    for (const ParticleSystem::Particle& particle : system.particles()) {
        const ParticleLook look = particleLook(particle, tint, opacity);
        if (look.invisible()) {
            continue;
        }
        const Rgba c{look.r / 255.0f, look.g / 255.0f, look.b / 255.0f, look.a / 255.0f};
        const float size = look.size;
        const Transform local = particleSquare(world, particle, size) *
                                Transform::translation({part.left() * size, part.bottom() * size});
        addQuad(texture, additive, quadOf(local, {part.size.width * size, part.size.height * size}),
                c);
    }
}

void WebRenderer::fillScreen(Color color, std::uint8_t alpha) {
    if (alpha == 0) {
        return;
    }
    // The whole canvas, margins included.
    const Size out = m_view.output;
    // These corners are canvas pixels already, so the quad does not pass through `quadOf`.
    addQuad(m_white, false, {{0, 0}, {out.width, 0}, {0, out.height}},
            {color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, alpha / 255.0f});
}

void WebRenderer::drawStats(const FrameStats& stats) {
    const Text* t = text(m_fallbackFont, StatsOverlay::fontSize(m_view), statsText(stats));
    if (!t) {
        return;
    }
    const StatsOverlay place = StatsOverlay::place(t->width, t->height, m_view);
    // The backing goes in before the text to lie under it. Both are in canvas pixels, and the text
    // keeps its texture's own size, so it is not stretched.
    addQuad(m_white, false,
            {{place.backX, place.backY}, {place.backWidth, 0}, {0, place.backHeight}},
            {0, 0, 0, StatsOverlay::kBackingAlpha / 255.0f});
    addQuad(t->texture, false, {{place.textX, place.textY}, {t->width, 0}, {0, t->height}},
            {1, 1, 1, 1});
}

/// The last frame and this one as damage tracking asks about them.
class WebRenderer::FramePairOf final : public FramePair {
public:
    // Keeps references only, so both frames must stay in place while the comparison runs.
    FramePairOf(const Frame& before, const Frame& now) : m_before(before), m_now(now) {}

    std::size_t beforeCount() const override { return m_before.calls.size(); }
    std::size_t nowCount() const override { return m_now.calls.size(); }
    // The vertices are compared bit by bit, so the slightest change of place or colour counts as a
    // difference. Equal texture numbers mean the same picture only because `forgetTexture` forces
    // a whole redraw when one is released.
    bool same(std::size_t before, std::size_t now) const override {
        const Call& a = m_before.calls[before];
        const Call& b = m_now.calls[now];
        return a.texture == b.texture && a.additive == b.additive && a.bounds == b.bounds &&
               std::memcmp(&m_before.vertices[a.firstFloat], &m_now.vertices[b.firstFloat],
                           kQuadVertices * kVertexFloats * sizeof(float)) == 0;
    }
    PixelRect beforeBounds(std::size_t before) const override {
        return m_before.calls[before].bounds;
    }
    PixelRect nowBounds(std::size_t now) const override { return m_now.calls[now].bounds; }
    // A scissored pass rasterises and samples exactly as an unscissored one.
    bool clipChangesPixels(std::size_t) const override { return false; }

private:
    const Frame& m_before;
    const Frame& m_now;
};

// Only neighbours are joined, because blending depends on the order: quads of textures A, A, B, A
// make three batches. Joining relies on `addQuad` storing vertices in the order of the calls.
void WebRenderer::draw(const Frame& frame, const std::vector<PixelRect>* rects) {
    // Consecutive quads of one texture and blending go to the GPU together.
    std::vector<browser::Batch> batches;
    for (const Call& call : frame.calls) {
        if (!batches.empty() && batches.back().texture == call.texture &&
            batches.back().additive == call.additive) {
            batches.back().vertexCount += kQuadVertices;
            batches.back().bounds = unite(batches.back().bounds, call.bounds);
            continue;
        }
        batches.push_back({call.texture, call.additive,
                           static_cast<int>(call.firstFloat / kVertexFloats), kQuadVertices,
                           call.bounds});
    }
    browser::drawFrame(frame.vertices, batches, rects);
}

void WebRenderer::redrawWhole() {
    draw(m_last, nullptr);
}

// The stats are added as ordinary quads before the comparison, so a changed text is redrawn like
// the rest.
void WebRenderer::endFrame(const FrameStats* stats) {
    if (stats) {
        drawStats(*stats);
    }
    std::optional<std::vector<PixelRect>> rects;
    // Comparing makes sense only while the canvas still shows `m_last` at the same size.
    // `m_redrawAll` starts as true, so the first frame is drawn whole.
    if (m_damage && !m_redrawAll && m_frame.output == m_last.output) {
        const PixelRect screen{0, 0, static_cast<int>(m_frame.output.width),
                               static_cast<int>(m_frame.output.height)};
        rects = changedRects(FramePairOf(m_last, m_frame), screen);
    }
    m_drewWhole = !rects.has_value();
    // No list means draw everything, an empty list means nothing changed and nothing is sent, and
    // otherwise only the listed rectangles are drawn.
    if (!rects || !rects->empty()) {
        draw(m_frame, rects ? &*rects : nullptr);
    }
    m_redrawAll = false;
    std::swap(m_last, m_frame);
    // Must follow the reset and the swap: dropping a text that the frame just drawn used sets
    // `m_redrawAll` for the next frame, and a later reset would lose that.
    m_texts.evictStale([this](int id) { forgetTexture(id); });
}

} // namespace sp::web
