#pragma once

#include "sdl/DrawList.h"

#include <SDL.h>

#include <array>
#include <cstddef>

namespace sp::sdl {

/// The calls a frame starts with (its background and the scenery over it) drawn once into a
/// picture of the screen's size while they stay the same, and copied as one opaque call in their
/// place: every full redraw and every changed rectangle blended them again, and a fade modulated
/// each of them.
class Backdrop {
public:
    /// Draws into a target texture of `format`, the output's, so that each blend into it makes
    /// the pixels it makes on the output.
    Backdrop(SDL_Renderer* renderer, Uint32 format);
    ~Backdrop();
    Backdrop(const Backdrop&) = delete;
    Backdrop& operator=(const Backdrop&) = delete;

    /// Takes in the calls `frame` made so far, none dimmed yet, and replaces its first calls with
    /// the picture where it holds them; builds the picture when a run of first calls stayed the
    /// same for a few frames. True when it was built now: it shows other calls under the same
    /// copy, so the last frame's calls no longer tell what changed.
    bool standIn(DrawList& frame, const SDL_Rect& screen);
    /// Whether the picture stood in for the last frame's first calls.
    bool stoodIn() const { return m_held > 0; }
    /// Forgets the picture and the frames seen (a texture they drew may be gone).
    void forget();

private:
    /// Frames a run of first calls stays the same before it is built, and before a picture is
    /// rebuilt to hold more of them.
    static constexpr std::size_t kBuildAfter = 3, kGrowAfter = 30;

    /// The fewest first calls the last `frames` frames shared with the one before each.
    std::size_t sharedOver(std::size_t frames) const;
    bool build(const DrawList& frame, std::size_t calls);

    SDL_Renderer* m_renderer;
    Uint32 m_format;
    SDL_Texture* m_texture = nullptr;
    int m_width = 0, m_height = 0;
    /// No target texture to be had: frames are drawn as they come.
    bool m_unavailable = false;
    /// How many first calls the picture holds; none: no picture.
    std::size_t m_held = 0;
    /// The last frame's calls, and how many first calls each recent frame shared with the one
    /// before it (a ring).
    DrawList m_seen;
    std::array<std::size_t, kGrowAfter> m_shared{};
    std::size_t m_frames = 0;
};

} // namespace sp::sdl
