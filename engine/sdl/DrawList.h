#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace sp::sdl {

/// One call to SDL's renderer as a frame makes it, with every state that decides its pixels,
/// and the output pixels it may touch.
struct DrawOp {
    enum class Kind : std::uint8_t { Fill, Copy, CopyTurned, Geometry };
    Kind kind = Kind::Fill;
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    SDL_ScaleMode scale = SDL_ScaleModeNearest;
    bool hasSource = false;
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    /// A fill's colour, or a texture's colour and alpha modulation.
    SDL_Color colour{255, 255, 255, 255};
    SDL_Texture* texture = nullptr;
    SDL_Rect source{0, 0, 0, 0};
    SDL_FRect rect{0, 0, 0, 0};
    float angle = 0;
    /// Geometry: its vertices and indices in the list's pools.
    std::uint32_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
    /// Every output pixel it may touch, rounded out.
    SDL_Rect bounds{0, 0, 0, 0};
};

/// A frame as the calls that draw it, in order: kept a frame, so the next one can tell which
/// pixels changed, and replayed through clip rectangles to redraw only those.
class DrawList {
public:
    void clear();
    void fill(const SDL_FRect& rect, SDL_Color colour, SDL_BlendMode blend);
    void copy(SDL_Texture* texture, const SDL_Rect* source, const SDL_FRect& rect, SDL_Color mod,
              SDL_BlendMode blend, SDL_ScaleMode scale);
    void copyTurned(SDL_Texture* texture, const SDL_Rect* source, const SDL_FRect& rect,
                    float angle, SDL_RendererFlip flip, SDL_Color mod, SDL_BlendMode blend,
                    SDL_ScaleMode scale);
    void geometry(SDL_Texture* texture, const SDL_Vertex* vertices, int vertexCount,
                  const int* indices, int indexCount, SDL_BlendMode blend, SDL_ScaleMode scale);

    /// Darkens every call made so far as black blended over them at `alpha` would (the fade
    /// between scenes), by modulating their colours, or blending an opaque picture over black:
    /// no full-screen blend over them.
    void darken(std::uint8_t alpha);

    const std::vector<DrawOp>& ops() const { return m_ops; }
    /// Whether `a` of this list and `b` of `other` draw the very same pixels.
    bool same(const DrawOp& a, const DrawList& other, const DrawOp& b) const;

    /// Whether `op` drawn through a clip rectangle that cuts it may differ, inside it, from `op`
    /// drawn whole.
    bool clipChangesPixels(const DrawOp& op) const;
    /// Draws every call touching `clip` (null: every call, unclipped).
    void replay(SDL_Renderer* renderer, const SDL_Rect* clip) const;
    /// Draws the first `count` calls, unclipped.
    void replayFirst(SDL_Renderer* renderer, std::size_t count) const;
    /// Replaces the first `count` calls with an opaque copy of `texture` over `rect`, which holds
    /// what they drew.
    void replaceFirst(std::size_t count, SDL_Texture* texture, const SDL_FRect& rect);
    /// Drops the first call (the clear) when the second covers all of `screen` with opaque
    /// pixels (an opaque background), which leaves nothing of it to see.
    void dropClearUnderCover(const SDL_Rect& screen);

private:
    void run(SDL_Renderer* renderer, const DrawOp& op) const;
    /// Darkens the call at `index`, if it is an opaque copy of a picture without alpha channel
    /// at its own size, as that picture blended at `alpha`'s complement over black put under it.
    bool blendsOverBlack(std::size_t index, std::uint8_t alpha);

    std::vector<DrawOp> m_ops;
    std::vector<SDL_Vertex> m_vertices;
    std::vector<int> m_indices;
};

/// The rectangles of `screen` whose pixels differ between a frame drawn as `before` and one
/// drawn as `now`: the places, old and new, of every call one has and the other lacks, merged
/// into a few. Nothing when most of the screen changed (a full redraw costs less).
std::optional<std::vector<SDL_Rect>> changedRects(const DrawList& before, const DrawList& now,
                                                  const SDL_Rect& screen);

} // namespace sp::sdl
