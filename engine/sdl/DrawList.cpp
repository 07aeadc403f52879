/*
 * Records a frame's renderer calls as data, so that a frame can be compared with the one before it
 * and redrawn only where the two differ. The recording methods append one entry per call with its
 * pixel bounds, and a mesh's vertices and indices go into pools that the whole list shares. Once a
 * frame is recorded, `changedRects` lends it and its predecessor to the damage tracker, which asks
 * back through `same`, the bounds and `clipChangesPixels`. `replay` then issues the entries in
 * their recorded order, whole or through a clip rectangle. `darken` and `dropClearUnderCover`
 * rewrite entries already recorded, so they act on what the list holds when they are called.
 */
#include "sdl/DrawList.h"

#include "runtime/Damage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace sp::sdl {

namespace {

/// Pixels a call may reach beyond its exact outline: rounding of its edges, smoothing.
constexpr int kBleed = 2;

// Rounds away from the middle before adding the bleed, so the box can be too large but not too
// small: left 10.4 and right 20.2 become 8 and 23, a width of 15. A box too small would leave
// stale pixels, because both damage tracking and `replay` rely on it.
SDL_Rect outward(float left, float top, float right, float bottom) {
    const int x0 = static_cast<int>(std::floor(left)) - kBleed;
    const int y0 = static_cast<int>(std::floor(top)) - kBleed;
    const int x1 = static_cast<int>(std::ceil(right)) + kBleed;
    const int y1 = static_cast<int>(std::ceil(bottom)) + kBleed;
    return {x0, y0, x1 - x0, y1 - y0};
}

// The min and max keep the box well formed when a width or height is negative.
SDL_Rect boundsOf(const SDL_FRect& r) {
    return outward(std::min(r.x, r.x + r.w), std::min(r.y, r.y + r.h), std::max(r.x, r.x + r.w),
                   std::max(r.y, r.y + r.h));
}

// Exact float comparison is meant: a rectangle moved by a fraction of a pixel counts as changed,
// which costs a redraw at worst.
bool sameRect(const SDL_FRect& a, const SDL_FRect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

bool sameColour(SDL_Color a, SDL_Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

} // namespace

// The vectors keep their capacity, so a list filled again every frame soon stops allocating. The
// pools must be emptied together with the calls that index into them.
void DrawList::clear() {
    m_ops.clear();
    m_vertices.clear();
    m_indices.clear();
}

void DrawList::fill(const SDL_FRect& rect, SDL_Color colour, SDL_BlendMode blend) {
    DrawOp op;
    op.kind = DrawOp::Kind::Fill;
    op.rect = rect;
    op.colour = colour;
    op.blend = blend;
    op.bounds = boundsOf(rect);
    m_ops.push_back(op);
}

void DrawList::copy(SDL_Texture* texture, const SDL_Rect* source, const SDL_FRect& rect,
                    SDL_Color mod, SDL_BlendMode blend, SDL_ScaleMode scale) {
    DrawOp op;
    op.kind = DrawOp::Kind::Copy;
    op.texture = texture;
    // The source rectangle is copied by value, so the caller's may go once the call returns.
    // `hasSource` tells a null source, meaning the whole texture, from a real one.
    op.hasSource = source != nullptr;
    op.source = source ? *source : SDL_Rect{0, 0, 0, 0};
    op.rect = rect;
    op.colour = mod;
    op.blend = blend;
    op.scale = scale;
    op.bounds = boundsOf(rect);
    m_ops.push_back(op);
}

void DrawList::copyTurned(SDL_Texture* texture, const SDL_Rect* source, const SDL_FRect& rect,
                          float angle, SDL_RendererFlip flip, SDL_Color mod, SDL_BlendMode blend,
                          SDL_ScaleMode scale) {
    // `copy` fills in the shared fields and the box of the upright rectangle; the kind, angle,
    // flip and box are then put right on the entry just added.
    copy(texture, source, rect, mod, blend, scale);
    DrawOp& op = m_ops.back();
    op.kind = DrawOp::Kind::CopyTurned;
    op.angle = angle;
    op.flip = flip;
    // The turned rectangle's box about its centre.
    const float turn = angle * std::numbers::pi_v<float> / 180.0f;
    const float c = std::fabs(std::cos(turn)), s = std::fabs(std::sin(turn));
    // Half the extent of the turned rectangle: 100 by 20 turned by 90 degrees has c near 0 and s
    // near 1, giving halfW 10 and halfH 50. The turn is about the rectangle's centre, as in `run`,
    // which passes SDL a null centre.
    const float halfW = (rect.w * c + rect.h * s) / 2, halfH = (rect.w * s + rect.h * c) / 2;
    const float cx = rect.x + rect.w / 2, cy = rect.y + rect.h / 2;
    op.bounds = outward(cx - halfW - 1, cy - halfH - 1, cx + halfW + 1, cy + halfH + 1);
}

void DrawList::geometry(SDL_Texture* texture, const SDL_Vertex* vertices, int vertexCount,
                        const int* indices, int indexCount, SDL_BlendMode blend,
                        SDL_ScaleMode scale) {
    // An empty mesh adds no entry; the bounds below start from the first vertex, which has to
    // exist.
    if (vertexCount <= 0 || indexCount <= 0) {
        return;
    }
    DrawOp op;
    op.kind = DrawOp::Kind::Geometry;
    op.texture = texture;
    op.blend = blend;
    op.scale = scale;
    // Offsets into the pools rather than pointers, since the pools may move as they grow. The
    // indices are stored as given, counted from this mesh's own first vertex, which is why `run`
    // passes SDL the address of that vertex.
    op.firstVertex = static_cast<std::uint32_t>(m_vertices.size());
    op.vertexCount = static_cast<std::uint32_t>(vertexCount);
    op.firstIndex = static_cast<std::uint32_t>(m_indices.size());
    op.indexCount = static_cast<std::uint32_t>(indexCount);
    float left = vertices[0].position.x, right = left;
    float top = vertices[0].position.y, bottom = top;
    for (int i = 0; i < vertexCount; ++i) {
        left = std::min(left, vertices[i].position.x);
        right = std::max(right, vertices[i].position.x);
        top = std::min(top, vertices[i].position.y);
        bottom = std::max(bottom, vertices[i].position.y);
    }
    op.bounds = outward(left, top, right, bottom);
    m_vertices.insert(m_vertices.end(), vertices, vertices + vertexCount);
    m_indices.insert(m_indices.end(), indices, indices + indexCount);
    m_ops.push_back(op);
}

void DrawList::darken(std::uint8_t alpha) {
    const int keep = 255 - alpha;
    // Rounds to the nearest step: at alpha 51, keep is 204 and a channel of 200 becomes (40800 +
    // 127) / 255 = 160. Alpha 0 leaves a channel as it is and alpha 255 makes it 0. The colours'
    // own alpha stays untouched, because it decides how much of what lies beneath shows through.
    auto dim = [keep](Uint8& c) { c = static_cast<Uint8>((c * keep + 127) / 255); };
    auto dimColour = [&](SDL_Color& c) {
        dim(c.r);
        dim(c.g);
        dim(c.b);
    };
    // Blending is linear in the colours drawn under and over: scaling each call's colour scales
    // what they make together.
    for (DrawOp& op : m_ops) {
        if (op.kind != DrawOp::Kind::Geometry) {
            // A mesh's colours are its vertices'; its texture's stays neutral.
            dimColour(op.colour);
        }
        // Calls other than meshes have a vertex count of 0, so this loop does nothing for them.
        for (std::uint32_t v = op.firstVertex; v < op.firstVertex + op.vertexCount; ++v) {
            dimColour(m_vertices[v].color);
        }
    }
}

// `a` must belong to this list and `b` to `other`, since each one's offsets are looked up in its
// own list's pools. Textures are compared by handle, not by their pixels.
bool DrawList::same(const DrawOp& a, const DrawList& other, const DrawOp& b) const {
    if (a.kind != b.kind || a.texture != b.texture || a.blend != b.blend ||
        !sameColour(a.colour, b.colour) || !SDL_RectEquals(&a.bounds, &b.bounds)) {
        return false;
    }
    switch (a.kind) {
    case DrawOp::Kind::Fill:
        return sameRect(a.rect, b.rect);
    case DrawOp::Kind::CopyTurned:
        if (a.angle != b.angle || a.flip != b.flip) {
            return false;
        }
        [[fallthrough]];
    case DrawOp::Kind::Copy:
        return a.scale == b.scale && sameRect(a.rect, b.rect) && a.hasSource == b.hasSource &&
               (!a.hasSource || SDL_RectEquals(&a.source, &b.source));
    case DrawOp::Kind::Geometry:
        // The pool offsets themselves are left out of the comparison: the same mesh may sit
        // elsewhere in the pools when other meshes were recorded before it. Its vertices and
        // indices are compared byte by byte instead.
        return a.scale == b.scale && a.vertexCount == b.vertexCount &&
               a.indexCount == b.indexCount &&
               std::memcmp(&m_vertices[a.firstVertex], &other.m_vertices[b.firstVertex],
                           a.vertexCount * sizeof(SDL_Vertex)) == 0 &&
               std::memcmp(&m_indices[a.firstIndex], &other.m_indices[b.firstIndex],
                           a.indexCount * sizeof(int)) == 0;
    }
    return false;
}

bool DrawList::clipChangesPixels(const DrawOp& op) const {
    switch (op.kind) {
    case DrawOp::Kind::Fill:
    case DrawOp::Kind::CopyTurned:
        return false;
    case DrawOp::Kind::Geometry:
        return true;
    case DrawOp::Kind::Copy:
        break;
    }
    int w = op.source.w, h = op.source.h;
    // Without a source rectangle the whole texture is drawn, so its size has to be asked for. A
    // picture of 64 by 64 drawn at 64 by 64 gives false, at 65 by 64 true.
    if (!op.hasSource && op.texture) {
        SDL_QueryTexture(op.texture, nullptr, nullptr, &w, &h);
    }
    // SDL's software renderer copies a rectangle of the picture's own size texel for texel.
    return static_cast<int>(op.rect.w) != w || static_cast<int>(op.rect.h) != h;
}

void DrawList::run(SDL_Renderer* renderer, const DrawOp& op) const {
    if (op.kind == DrawOp::Kind::Fill) {
        SDL_SetRenderDrawBlendMode(renderer, op.blend);
        SDL_SetRenderDrawColor(renderer, op.colour.r, op.colour.g, op.colour.b, op.colour.a);
        SDL_RenderFillRectF(renderer, &op.rect);
        return;
    }
    if (op.texture) {
        // These settings stay on the texture, and several calls may share one with different
        // colours or blending, so they are set again before each draw.
        SDL_SetTextureBlendMode(op.texture, op.blend);
        SDL_SetTextureScaleMode(op.texture, op.scale);
        SDL_SetTextureColorMod(op.texture, op.colour.r, op.colour.g, op.colour.b);
        SDL_SetTextureAlphaMod(op.texture, op.colour.a);
    }
    const SDL_Rect* source = op.hasSource ? &op.source : nullptr;
    switch (op.kind) {
    case DrawOp::Kind::Copy:
        SDL_RenderCopyF(renderer, op.texture, source, &op.rect);
        break;
    case DrawOp::Kind::CopyTurned:
        SDL_RenderCopyExF(renderer, op.texture, source, &op.rect, op.angle, nullptr, op.flip);
        break;
    case DrawOp::Kind::Geometry:
        SDL_RenderGeometry(renderer, op.texture, &m_vertices[op.firstVertex],
                           static_cast<int>(op.vertexCount), &m_indices[op.firstIndex],
                           static_cast<int>(op.indexCount));
        break;
    case DrawOp::Kind::Fill:
        break;
    }
}

// Calls run in recorded order, as later ones blend over earlier ones. The clip is set even when
// null, which lifts one left from before, and it is taken off at the end so that later drawing is
// not cut.
void DrawList::replay(SDL_Renderer* renderer, const SDL_Rect* clip) const {
    SDL_RenderSetClipRect(renderer, clip);
    for (const DrawOp& op : m_ops) {
        if (!clip || SDL_HasIntersection(&op.bounds, clip)) {
            run(renderer, op);
        }
    }
    if (clip) {
        SDL_RenderSetClipRect(renderer, nullptr);
    }
}

// Relies on the first call being the clear; with fewer than two calls there is nothing to cover
// it.
void DrawList::dropClearUnderCover(const SDL_Rect& screen) {
    if (m_ops.size() < 2) {
        return;
    }
    const DrawOp& op = m_ops[1];
    // A copy without blending overwrites every pixel of its rectangle whatever the texture's
    // alpha. Turned copies and meshes are left out, as their outline need not fill their box.
    const bool opaque =
        op.blend == SDL_BLENDMODE_NONE &&
        (op.kind == DrawOp::Kind::Copy || (op.kind == DrawOp::Kind::Fill && op.colour.a == 255));
    // A pixel beyond each edge: however the renderer rounds the edges, none is left out.
    const float left = static_cast<float>(screen.x), top = static_cast<float>(screen.y);
    const float right = static_cast<float>(screen.x + screen.w);
    const float bottom = static_cast<float>(screen.y + screen.h);
    // For a screen of 800 by 600 at 0, 0, the cover must start at -1, -1 or before and reach 801,
    // 601 or beyond.
    if (opaque && op.rect.w > 0 && op.rect.h > 0 && op.rect.x <= left - 1 && op.rect.y <= top - 1 &&
        op.rect.x + op.rect.w >= right + 1 && op.rect.y + op.rect.h >= bottom + 1) {
        m_ops.erase(m_ops.begin());
    }
}

namespace {

PixelRect toPixels(const SDL_Rect& r) {
    return {r.x, r.y, r.w, r.h};
}

/// Two draw lists as damage tracking asks about them.
class DrawListPair final : public FramePair {
public:
    // Keeps references only, so both lists must outlive the pair; `changedRects` makes one for the
    // length of a single call.
    DrawListPair(const DrawList& before, const DrawList& now) : m_before(before), m_now(now) {}

    std::size_t beforeCount() const override { return m_before.ops().size(); }
    std::size_t nowCount() const override { return m_now.ops().size(); }
    bool same(std::size_t before, std::size_t now) const override {
        return m_before.same(m_before.ops()[before], m_now, m_now.ops()[now]);
    }
    PixelRect beforeBounds(std::size_t before) const override {
        return toPixels(m_before.ops()[before].bounds);
    }
    PixelRect nowBounds(std::size_t now) const override {
        return toPixels(m_now.ops()[now].bounds);
    }
    bool clipChangesPixels(std::size_t now) const override {
        return m_now.clipChangesPixels(m_now.ops()[now]);
    }

private:
    const DrawList& m_before;
    const DrawList& m_now;
};

} // namespace

std::optional<std::vector<SDL_Rect>> changedRects(const DrawList& before, const DrawList& now,
                                                  const SDL_Rect& screen) {
    // The `sp::` is needed: an unqualified name would find the function being defined here first.
    // An empty result passes on as an empty list, nothing to redraw, which differs from no result
    // at all.
    const auto rects = sp::changedRects(DrawListPair(before, now), toPixels(screen));
    if (!rects) {
        return std::nullopt;
    }
    std::vector<SDL_Rect> out;
    out.reserve(rects->size());
    for (const PixelRect& r : *rects) {
        out.push_back({r.x, r.y, r.w, r.h});
    }
    return out;
}

} // namespace sp::sdl
