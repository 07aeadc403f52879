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

namespace sp::web {

WebRenderer::WebRenderer(const AssetResolver& assets, Logger& log, Size designSize)
    : m_log(log), m_design(designSize) {
    m_fallbackFont = assets.directory() + "/Arial.ttf";
    constexpr int kChecker = builtin::kCheckerSide;
    std::uint8_t checker[kChecker * kChecker * 4];
    for (int y = 0; y < kChecker; ++y) {
        for (int x = 0; x < kChecker; ++x) {
            const builtin::Rgb c = builtin::checkerTexel(x, y);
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
            p[0] = p[1] = p[2] = 255;
            p[3] = builtin::dotAlpha(x, y);
        }
    }
    m_dot = browser::pixelTexture(kDot, kDot, dot, true);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    m_white = browser::pixelTexture(1, 1, white, false);
}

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

void WebRenderer::releaseTexture(const std::string& name) {
    if (auto it = m_pictures.find(name); it != m_pictures.end()) {
        if (it->second.id) {
            if (m_batchTexture == it->second.id) {
                flush();
            }
            browser::releaseTexture(it->second.id);
        }
        m_pictures.erase(it);
    }
}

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

WebRenderer::Quad WebRenderer::quadOf(const Transform& world, Size size) const {
    // Design points (y up) to canvas pixels (y down), stretched to the whole canvas.
    const Transform m = m_view.toPixels() * world;
    // The picture's top-left corner is the content rectangle's top-left, (0, height).
    return {m.apply({0, size.height}),
            {m.a * size.width, m.b * size.width},
            {-m.c * size.height, -m.d * size.height}};
}

void WebRenderer::addQuad(int texture, bool additive, const Quad& q, Rgba c) {
    if (texture != m_batchTexture || additive != m_batchAdditive) {
        flush();
        m_batchTexture = texture;
        m_batchAdditive = additive;
    }
    const Vec2 p0 = q.origin;
    const Vec2 p1{p0.x + q.across.x, p0.y + q.across.y};
    const Vec2 p2{p1.x + q.down.x, p1.y + q.down.y};
    const Vec2 p3{p0.x + q.down.x, p0.y + q.down.y};
    auto vertex = [&](Vec2 p, float u, float v) {
        m_vertices.insert(m_vertices.end(), {p.x, p.y, u, v, c.r, c.g, c.b, c.a});
    };
    vertex(p0, 0, 0);
    vertex(p1, 1, 0);
    vertex(p2, 1, 1);
    vertex(p0, 0, 0);
    vertex(p2, 1, 1);
    vertex(p3, 0, 1);
}

void WebRenderer::flush() {
    if (!m_vertices.empty()) {
        browser::drawTriangles(m_batchTexture, m_batchAdditive, m_vertices);
        m_vertices.clear();
    }
}

void WebRenderer::beginFrame() {
    m_texts.beginFrame();
    const Size output = browser::beginFrame();
    m_view = Viewport::fit(m_design, output);
}

void WebRenderer::drawPlaceholder(const Transform& world, Size size, std::uint8_t opacity) {
    addQuad(m_placeholder, false, quadOf(world, size), {1, 1, 1, opacity / 255.0f});
}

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
    if (const Transform drawn = world * Transform::translation(covered.origin); isUpright(drawn)) {
        const Vec2 low = drawn.apply({0, 0});
        const Vec2 high = drawn.apply({covered.size.width, covered.size.height});
        EdgeColours edges = p.edges;
        if (const std::optional<TextureFill>& f = texture.fill) {
            edges.side.fill({f->r, f->g, f->b, f->a});
        }
        fillMargins({low, {high.x - low.x, high.y - low.y}}, edges, color, opacity);
    }
    if (const std::optional<TextureFill>& f = texture.fill) {
        const Surround rest = surround(covered, part);
        for (std::size_t i = 0; i < rest.count; ++i) {
            const Rect& r = rest.rects[i];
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
        return texture.id != 0;
    });
}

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

void WebRenderer::drawParticles(const ParticleSystem& system, const Transform& world) {
    int texture = m_dot;
    Rect part{{0, 0}, {1, 1}};
    if (const TexturePtr& t = system.texture()) {
        const Picture* p = t->placeholder ? nullptr : &picture(*t);
        texture = (!p || p->failed) ? m_placeholder : p->id;
        if (texture != m_placeholder) {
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
        // The picture fills a square of `size` around the particle, turned by its rotation.
        const Transform local = world * Transform::translation(particle.position) *
                                Transform::rotation(particle.rotation) *
                                Transform::translation({-size / 2 + part.left() * size,
                                                        -size / 2 + part.bottom() * size});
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
    addQuad(m_white, false, {{0, 0}, {out.width, 0}, {0, out.height}},
            {color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, alpha / 255.0f});
}

void WebRenderer::drawStats(const FrameStats& stats) {
    const Text* t = text(m_fallbackFont, StatsOverlay::fontSize(m_view), statsText(stats));
    if (!t) {
        return;
    }
    const StatsOverlay place = StatsOverlay::place(t->width, t->height, m_view);
    addQuad(m_white, false,
            {{place.backX, place.backY}, {place.backWidth, 0}, {0, place.backHeight}},
            {0, 0, 0, StatsOverlay::kBackingAlpha / 255.0f});
    addQuad(t->texture, false, {{place.textX, place.textY}, {t->width, 0}, {0, t->height}},
            {1, 1, 1, 1});
}

void WebRenderer::endFrame(const FrameStats* stats) {
    if (stats) {
        drawStats(*stats);
    }
    flush();
    m_texts.evictStale(browser::releaseTexture);
}

} // namespace sp::web
