#include "sdl/Backdrop.h"

#include <algorithm>

namespace sp::sdl {

namespace {

/// The fewest first calls worth a picture: the clear and two calls over it (a lone opaque
/// background costs what the picture's copy costs).
constexpr std::size_t kFewestCalls = 3;

std::size_t sharedStart(const DrawList& a, const DrawList& b) {
    const std::size_t most = std::min(a.ops().size(), b.ops().size());
    std::size_t n = 0;
    while (n < most && a.same(a.ops()[n], b, b.ops()[n])) {
        ++n;
    }
    return n;
}

} // namespace

Backdrop::Backdrop(SDL_Renderer* renderer, Uint32 format)
    : m_renderer(renderer), m_format(format) {}

Backdrop::~Backdrop() {
    if (m_texture) {
        SDL_DestroyTexture(m_texture);
    }
}

void Backdrop::forget() {
    m_held = 0;
    m_seen.clear();
    m_frames = 0;
}

std::size_t Backdrop::sharedOver(std::size_t frames) const {
    if (m_frames < frames) {
        return 0;
    }
    std::size_t fewest = m_shared[(m_frames - 1) % kGrowAfter];
    for (std::size_t i = 1; i < frames; ++i) {
        fewest = std::min(fewest, m_shared[(m_frames - 1 - i) % kGrowAfter]);
    }
    return fewest;
}

bool Backdrop::standIn(DrawList& frame, const SDL_Rect& screen) {
    if (screen.w != m_width || screen.h != m_height) {
        // A picture of another size, and frames drawn for another output.
        if (m_texture) {
            SDL_DestroyTexture(m_texture);
            m_texture = nullptr;
        }
        m_width = screen.w;
        m_height = screen.h;
        forget();
    }
    m_shared[m_frames % kGrowAfter] = sharedStart(m_seen, frame);
    ++m_frames;
    m_seen = frame;
    // The frame before held the picture's calls first, so sharing as many with it holds them.
    if (m_held > sharedOver(1)) {
        m_held = 0;
    }
    bool built = false;
    if (const std::size_t settled = sharedOver(kBuildAfter);
        m_held == 0 && settled >= kFewestCalls) {
        built = build(frame, settled);
    } else if (const std::size_t grown = sharedOver(kGrowAfter); m_held > 0 && grown > m_held) {
        built = build(frame, grown);
    }
    if (m_held > 0) {
        frame.replaceFirst(m_held, m_texture,
                           {0, 0, static_cast<float>(screen.w), static_cast<float>(screen.h)});
    }
    return built;
}

bool Backdrop::build(const DrawList& frame, std::size_t calls) {
    m_held = 0;
    if (m_unavailable) {
        return false;
    }
    if (!m_texture) {
        m_texture =
            SDL_CreateTexture(m_renderer, m_format, SDL_TEXTUREACCESS_TARGET, m_width, m_height);
    }
    if (!m_texture || SDL_SetRenderTarget(m_renderer, m_texture) != 0) {
        // Frames are drawn call by call, as they would be without it.
        m_unavailable = true;
        return false;
    }
    frame.replayFirst(m_renderer, calls);
    SDL_SetRenderTarget(m_renderer, nullptr);
    m_held = calls;
    return true;
}

} // namespace sp::sdl
