#include "sdl/CopyShape.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sp::sdl {

namespace {

/// The cosine and sine of a turn, exact at the quarters so those stay lossless.
struct Turn {
    double cos = 1, sin = 0;
};

Turn turnOf(int turn, int steps) {
    if (turn % steps == 0) {
        return {1, 0};
    }
    if (4 * turn % steps == 0) {
        const int quarter = (4 * turn / steps) % 4;
        static constexpr Turn kQuarters[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
        return kQuarters[quarter];
    }
    const double angle = 2 * std::numbers::pi * turn / steps;
    return {std::cos(angle), std::sin(angle)};
}

/// Where a point of the output's window falls in the source: `at` plus `across` a column and
/// `down` a row.
struct Mapping {
    double x, y, acrossX, acrossY, downX, downY;
};

Mapping mappingOf(const Pixels& source, const CopyShape& s) {
    const Turn t = turnOf(s.turn, s.steps);
    const SDL_Point box = turnedBox(s.width, s.height, s.turn, s.steps);
    // Box pixel centre relative to the box centre, turned back, then into the stretched
    // rectangle and on to source texels.
    const double kx = static_cast<double>(source.width) / s.width;
    const double ky = static_cast<double>(source.height) / s.height;
    const double fx = (s.flip & SDL_FLIP_HORIZONTAL) ? -1 : 1;
    const double fy = (s.flip & SDL_FLIP_VERTICAL) ? -1 : 1;
    const double dx = s.window.x + 0.5 - box.x / 2.0, dy = s.window.y + 0.5 - box.y / 2.0;
    const double ux = dx * t.cos + dy * t.sin, uy = -dx * t.sin + dy * t.cos;
    return {source.width / 2.0 + fx * ux * kx,
            source.height / 2.0 + fy * uy * ky,
            fx * t.cos * kx,
            -fy * t.sin * ky,
            fx * t.sin * kx,
            fy * t.cos * ky};
}

/// The columns [first, last) of a row whose samples `at + x * step` fall within [0, size).
void narrowTo(double at, double step, int size, double& first, double& last) {
    if (step == 0) {
        if (at < 0 || at >= size) {
            last = first;
        }
        return;
    }
    double from = (0 - at) / step, to = (size - at) / step;
    if (step < 0) {
        std::swap(from, to);
    }
    first = std::max(first, std::ceil(from));
    last = std::min(last, std::ceil(to));
}

void nearest(const Pixels& source, const Mapping& m, const PixelRows& out) {
    constexpr double kOne = 65536.0;
    const auto stepX = static_cast<std::int64_t>(std::llround(m.acrossX * kOne));
    const auto stepY = static_cast<std::int64_t>(std::llround(m.acrossY * kOne));
    const int maxX = source.width - 1, maxY = source.height - 1;
    for (int y = 0; y < out.height; ++y) {
        std::uint32_t* row = out.row(y);
        const double sx = m.x + y * m.downX, sy = m.y + y * m.downY;
        // Inside the picture only between two columns: the rest is transparent, unsampled.
        double first = 0, last = out.width;
        narrowTo(sx, m.acrossX, source.width, first, last);
        narrowTo(sy, m.acrossY, source.height, first, last);
        const int from = static_cast<int>(std::clamp(first, 0.0, static_cast<double>(out.width)));
        const int to = std::max(from, static_cast<int>(std::clamp(last, 0.0, double(out.width))));
        std::fill(row, row + from, 0u);
        std::fill(row + to, row + out.width, 0u);
        auto fx = static_cast<std::int64_t>(std::llround((sx + from * m.acrossX) * kOne));
        auto fy = static_cast<std::int64_t>(std::llround((sy + from * m.acrossY) * kOne));
        for (int x = from; x < to; ++x, fx += stepX, fy += stepY) {
            // Clamped: a span's last column may round a hair past the edge.
            const int tx = std::clamp(static_cast<int>(fx >> 16), 0, maxX);
            const int ty = std::clamp(static_cast<int>(fy >> 16), 0, maxY);
            row[x] = source.argb[static_cast<std::size_t>(ty) * source.width + tx];
        }
    }
}

std::uint32_t blend(const Pixels& source, double sx, double sy) {
    sx = std::clamp(sx - 0.5, 0.0, source.width - 1.0);
    sy = std::clamp(sy - 0.5, 0.0, source.height - 1.0);
    const double fx = std::floor(sx), fy = std::floor(sy);
    const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
    const double wx = sx - fx, wy = sy - fy;
    double a = 0, r = 0, g = 0, b = 0;
    for (int i = 0; i < 4; ++i) {
        const int x = std::min(x0 + (i & 1), source.width - 1);
        const int y = std::min(y0 + (i >> 1), source.height - 1);
        const double w = ((i & 1) ? wx : 1 - wx) * ((i >> 1) ? wy : 1 - wy);
        const std::uint32_t p = source.argb[static_cast<std::size_t>(y) * source.width + x];
        const double pa = w * (p >> 24);
        a += pa;
        r += pa * ((p >> 16) & 0xff);
        g += pa * ((p >> 8) & 0xff);
        b += pa * (p & 0xff);
    }
    if (a <= 0) {
        return 0;
    }
    auto channel = [](double v) { return static_cast<std::uint32_t>(std::lround(v)); };
    return (channel(a) << 24) | (channel(r / a) << 16) | (channel(g / a) << 8) | channel(b / a);
}

/// How much of an output pixel centred `inside` pixels within an edge the picture covers.
double coverage(double inside) {
    return std::clamp(inside + 0.5, 0.0, 1.0);
}

void linear(const Pixels& source, const CopyShape& shape, const Mapping& m, const PixelRows& out) {
    // Texels a drawn pixel, to tell in drawn pixels how far a point is within the edges.
    const double kx = static_cast<double>(source.width) / shape.width;
    const double ky = static_cast<double>(source.height) / shape.height;
    for (int y = 0; y < out.height; ++y) {
        std::uint32_t* row = out.row(y);
        for (int x = 0; x < out.width; ++x) {
            row[x] = 0;
            const double sx = m.x + x * m.acrossX + y * m.downX;
            const double sy = m.y + x * m.acrossY + y * m.downY;
            const double rx = sx / kx, ry = sy / ky;
            // Its edges smoothed over a drawn pixel, whatever the size of a texel.
            const double covered = coverage(std::min(rx, shape.width - rx)) *
                                   coverage(std::min(ry, shape.height - ry));
            if (covered <= 0) {
                continue;
            }
            const std::uint32_t p = blend(source, sx, sy);
            const auto alpha = static_cast<std::uint32_t>(std::lround((p >> 24) * covered));
            row[x] = (alpha << 24) | (p & 0xffffffu);
        }
    }
}

} // namespace

bool operator==(const CopyShape& a, const CopyShape& b) {
    return a.texture == b.texture && SDL_RectEquals(&a.source, &b.source) && a.width == b.width &&
           a.height == b.height && a.turn == b.turn && a.steps == b.steps && a.flip == b.flip &&
           a.scale == b.scale && SDL_RectEquals(&a.window, &b.window);
}

SDL_Point turnedBox(int width, int height, int turn, int steps) {
    const Turn t = turnOf(turn, steps);
    const double c = std::fabs(t.cos), s = std::fabs(t.sin);
    // A hair under: a box of exactly whole pixels is not rounded up a pixel wider.
    auto whole = [](double v) { return std::max(1, static_cast<int>(std::ceil(v - 1e-6))); };
    return {whole(width * c + height * s), whole(width * s + height * c)};
}

void transform(const Pixels& source, const CopyShape& shape, const PixelRows& out) {
    if (source.width <= 0 || source.height <= 0 || shape.width <= 0 || shape.height <= 0) {
        for (int y = 0; y < out.height; ++y) {
            std::fill(out.row(y), out.row(y) + out.width, 0u);
        }
        return;
    }
    const Mapping m = mappingOf(source, shape);
    if (shape.scale == SDL_ScaleModeNearest) {
        nearest(source, m, out);
    } else {
        linear(source, shape, m, out);
    }
}

Pixels transformed(const Pixels& source, const CopyShape& shape) {
    Pixels out;
    out.width = shape.window.w;
    out.height = shape.window.h;
    out.argb.resize(static_cast<std::size_t>(out.width) * out.height);
    transform(source, shape, {out.argb.data(), out.width, out.height, out.width});
    return out;
}

} // namespace sp::sdl
