#pragma once

#include "sdl/CopyShape.h"

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>
#include <unordered_set>

namespace sp::sdl {

/// Pictures turned and stretched ahead of drawing, so SDL's software renderer draws them as
/// copies of one texel a pixel (its fastest, which a clip rectangle does not change) instead of
/// turning them on every call. Kept while the last two frames use them, and beyond that up to
/// `budget` bytes, the least recently used dropped first: a copy the last frame drew is never
/// destroyed, so its address always means its pixels. The pictures' pixels they are made from
/// are kept alike, so a picture turning a little every frame is read once.
class PreparedCopies {
public:
    /// `renderer` must outlive this object and draw to textures.
    PreparedCopies(SDL_Renderer* renderer, std::size_t budget);
    ~PreparedCopies();
    PreparedCopies(const PreparedCopies&) = delete;
    PreparedCopies& operator=(const PreparedCopies&) = delete;

    /// The texture of `shape`'s window: kept, or made now when the frame before asked for it too
    /// (what changes every frame is better drawn as it is than made anew); null otherwise, or
    /// when it cannot be made.
    SDL_Texture* get(const CopyShape& shape);
    /// Ends a frame: drops what goes over the budget among the copies neither it nor the frame
    /// before used.
    void endFrame();
    /// Drops every copy made from `texture` (about to be destroyed: another may take its address).
    void forget(SDL_Texture* texture);
    /// Drops every copy.
    void clear();
    /// Bytes of pixels kept now.
    std::size_t bytes() const { return m_bytes; }

private:
    struct ShapeHash {
        std::size_t operator()(const CopyShape& s) const;
    };
    struct Entry {
        CopyShape shape;
        SDL_Texture* texture = nullptr;
        std::size_t bytes = 0;
        std::uint64_t usedInFrame = 0;
    };
    using Entries = std::list<Entry>;

    /// A picture's pixels read back from its texture.
    struct Source {
        SDL_Texture* texture = nullptr;
        SDL_Rect source{0, 0, 0, 0};
        Pixels pixels;
        std::uint64_t usedInFrame = 0;
    };

    SDL_Texture* make(const CopyShape& shape);
    /// The pixels of `shape`'s source, kept or read now; null when they cannot be read.
    const Pixels* sourceOf(const CopyShape& shape);
    void forgetSources(SDL_Texture* texture);
    void drop(Entries::iterator it);

    SDL_Renderer* m_renderer;
    std::size_t m_budget;
    std::size_t m_bytes = 0;
    std::uint64_t m_frame = 0;
    /// Most recently used first.
    Entries m_entries;
    std::unordered_map<CopyShape, Entries::iterator, ShapeHash> m_index;
    /// The shapes asked for and not kept, this frame and the one before.
    std::unordered_set<CopyShape, ShapeHash> m_asked, m_askedBefore;
    /// Most recently used first.
    std::list<Source> m_sources;
    std::size_t m_sourceBytes = 0;
};

} // namespace sp::sdl
