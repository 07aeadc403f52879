#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sp::sdl {

/// A picture as it is to be drawn: its part `source` stretched to `width` x `height` pixels,
/// flipped, then turned clockwise by `turn` of `steps` equal steps a full turn about its centre.
/// Of the box around the result (`turnedBox`), only `window` is made: the part on the output.
struct CopyShape {
    SDL_Texture* texture = nullptr;
    SDL_Rect source{0, 0, 0, 0};
    int width = 0, height = 0;
    int turn = 0, steps = 1;
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    SDL_ScaleMode scale = SDL_ScaleModeNearest;
    SDL_Rect window{0, 0, 0, 0};
};

bool operator==(const CopyShape& a, const CopyShape& b);

/// The box around a `width` x `height` rectangle turned by `turn` of `steps` a turn, in whole
/// pixels.
SDL_Point turnedBox(int width, int height, int turn, int steps);

/// Pixels in ARGB, row after row.
struct Pixels {
    int width = 0, height = 0;
    std::vector<std::uint32_t> argb;
};

/// Rows of ARGB pixels `pitch` pixels apart (a locked texture's).
struct PixelRows {
    std::uint32_t* pixels = nullptr;
    int width = 0, height = 0, pitch = 0;
    std::uint32_t* row(int y) const { return pixels + static_cast<std::ptrdiff_t>(y) * pitch; }
};

/// `shape`'s window drawn from `source` (the pixels of its source part): sampled nearest, or
/// linear between texels weighted by their alpha (transparent ones lend no colour) with its
/// edges smoothed over a pixel. Outside the turned picture it is transparent.
void transform(const Pixels& source, const CopyShape& shape, const PixelRows& out);
/// The same into pixels of its own.
Pixels transformed(const Pixels& source, const CopyShape& shape);

} // namespace sp::sdl
