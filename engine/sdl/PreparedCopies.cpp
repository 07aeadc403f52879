/*
 * Keeps ready-transformed copies of texture parts, so that a shape drawn frame after frame is
 * computed once. A lookup either finds a copy or, for a shape also asked for in the previous
 * frame, reads the source pixels back, transforms them on the CPU and stores the result as a
 * texture. Copies and source pixels sit in two lists ordered by last use, each held to the same
 * budget. The end of each frame must be reported, since it trims both lists and moves the record
 * of asked shapes on.
 */
#include "sdl/PreparedCopies.h"

#include <functional>

namespace sp::sdl {

namespace {

/// The pixels of `texture`'s part `source`, copied out through a texture drawn to.
bool readPixels(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect& source, Pixels& out) {
    SDL_Texture* target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                            SDL_TEXTUREACCESS_TARGET, source.w, source.h);
    if (!target) {
        return false;
    }
    // The caller may itself be drawing into a texture, so its target is put back below, whether or
    // not the read worked.
    SDL_Texture* before = SDL_GetRenderTarget(renderer);
    out.width = source.w;
    out.height = source.h;
    out.argb.assign(static_cast<std::size_t>(source.w) * source.h, 0);
    // Unblended and unmodulated, texel for texel: its pixels as they are, alpha too.
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    const SDL_Rect whole{0, 0, source.w, source.h};
    const bool read = SDL_SetRenderTarget(renderer, target) == 0 &&
                      SDL_RenderCopy(renderer, texture, &source, &whole) == 0 &&
                      SDL_RenderReadPixels(renderer, &whole, SDL_PIXELFORMAT_ARGB8888,
                                           out.argb.data(), source.w * 4) == 0;
    SDL_SetRenderTarget(renderer, before);
    SDL_DestroyTexture(target);
    return read;
}

// Mixes the running seed into each step, so the order of values counts: 20 by 30 and 30 by 20
// normally hash differently.
void combine(std::size_t& seed, std::size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2);
}

} // namespace

std::size_t PreparedCopies::ShapeHash::operator()(const CopyShape& s) const {
    std::size_t seed = std::hash<const void*>{}(s.texture);
    for (int v : {s.source.x, s.source.y, s.source.w, s.source.h, s.width, s.height, s.turn,
                  s.steps, static_cast<int>(s.flip), static_cast<int>(s.scale), s.window.x,
                  s.window.y, s.window.w, s.window.h}) {
        combine(seed, std::hash<int>{}(v));
    }
    return seed;
}

PreparedCopies::PreparedCopies(SDL_Renderer* renderer, std::size_t budget)
    : m_renderer(renderer), m_budget(budget) {}

PreparedCopies::~PreparedCopies() {
    clear();
}

SDL_Texture* PreparedCopies::get(const CopyShape& shape) {
    if (auto found = m_index.find(shape); found != m_index.end()) {
        // Splicing moves the node without invalidating iterators, so those held in `m_index` stay
        // good.
        m_entries.splice(m_entries.begin(), m_entries, found->second);
        found->second->usedInFrame = m_frame;
        return found->second->texture;
    }
    m_asked.insert(shape);
    // Null tells the caller that there is no copy yet. A shape first asked for in frame 5 is made
    // in frame 6 at the earliest, however often frame 5 asks, so a shape that changes every frame
    // never costs a transform.
    if (!m_askedBefore.contains(shape)) {
        return nullptr;
    }
    SDL_Texture* made = make(shape);
    if (!made) {
        return nullptr;
    }
    const std::size_t bytes = static_cast<std::size_t>(shape.window.w) * shape.window.h * 4;
    m_entries.push_front({shape, made, bytes, m_frame});
    m_index.emplace(shape, m_entries.begin());
    m_bytes += bytes;
    return made;
}

// The use mark is renewed only when a copy is made, not when one is found, so a source goes idle
// once its copies exist. The pointer holds until that source is removed from the list.
const Pixels* PreparedCopies::sourceOf(const CopyShape& shape) {
    for (auto it = m_sources.begin(); it != m_sources.end(); ++it) {
        if (it->texture == shape.texture && SDL_RectEquals(&it->source, &shape.source)) {
            m_sources.splice(m_sources.begin(), m_sources, it);
            m_sources.front().usedInFrame = m_frame;
            return &m_sources.front().pixels;
        }
    }
    Source read{shape.texture, shape.source, {}, m_frame};
    if (!readPixels(m_renderer, shape.texture, shape.source, read.pixels)) {
        return nullptr;
    }
    m_sourceBytes += read.pixels.argb.size() * 4;
    m_sources.push_front(std::move(read));
    return &m_sources.front().pixels;
}

SDL_Texture* PreparedCopies::make(const CopyShape& shape) {
    if (!shape.texture || shape.window.w <= 0 || shape.window.h <= 0 || shape.source.w <= 0 ||
        shape.source.h <= 0) {
        return nullptr;
    }
    const Pixels* source = sourceOf(shape);
    if (!source) {
        return nullptr;
    }
    // Made straight into the texture's own pixels.
    SDL_Texture* texture =
        SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                          shape.window.w, shape.window.h);
    void* pixels = nullptr;
    int pitch = 0;
    if (!texture || SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) {
        if (texture) {
            SDL_DestroyTexture(texture);
        }
        return nullptr;
    }
    // SDL gives the pitch in bytes and rows may be padded, so it is divided by 4 to count pixels:
    // a pitch of 256 is 64 pixels, even if the window is 60 wide.
    transform(*source, shape,
              {static_cast<std::uint32_t*>(pixels), shape.window.w, shape.window.h, pitch / 4});
    SDL_UnlockTexture(texture);
    return texture;
}

void PreparedCopies::endFrame() {
    // Least recently used last: once the last one is still in use, all are.
    while (m_bytes > m_budget && !m_entries.empty() && m_entries.back().usedInFrame + 1 < m_frame) {
        drop(std::prev(m_entries.end()));
    }
    while (m_sourceBytes > m_budget && !m_sources.empty() &&
           m_sources.back().usedInFrame + 1 < m_frame) {
        m_sourceBytes -= m_sources.back().pixels.argb.size() * 4;
        m_sources.pop_back();
    }
    std::swap(m_asked, m_askedBefore);
    m_asked.clear();
    ++m_frame;
}

// Copies are keyed by the texture's address, which SDL may reuse for a new texture, so a stale
// entry could match the wrong picture.
void PreparedCopies::forget(SDL_Texture* texture) {
    forgetSources(texture);
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        // Taken first, because dropping the entry invalidates `it`.
        auto next = std::next(it);
        if (it->shape.texture == texture) {
            drop(it);
        }
        it = next;
    }
}

// Destroys textures, so it has to run while the renderer still exists.
void PreparedCopies::clear() {
    while (!m_entries.empty()) {
        drop(m_entries.begin());
    }
    m_sources.clear();
    m_sourceBytes = 0;
    m_asked.clear();
    m_askedBefore.clear();
}

void PreparedCopies::forgetSources(SDL_Texture* texture) {
    for (auto it = m_sources.begin(); it != m_sources.end();) {
        if (it->texture == texture) {
            m_sourceBytes -= it->pixels.argb.size() * 4;
            it = m_sources.erase(it);
        } else {
            ++it;
        }
    }
}

// The list node goes last, since the lines before it still read its texture, size and shape.
void PreparedCopies::drop(Entries::iterator it) {
    SDL_DestroyTexture(it->texture);
    m_bytes -= it->bytes;
    m_index.erase(it->shape);
    m_entries.erase(it);
}

} // namespace sp::sdl
