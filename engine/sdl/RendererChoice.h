#pragma once

#include "sdl/Backend.h"

#include <SDL.h>

#include <string>

namespace sp::sdl {

/// Whether an OpenGL renderer string (GL_RENDERER) names a software rasteriser.
bool isSoftwareRasteriser(const std::string& glRenderer);

/// Whether the machine may have a graphics card to draw with: false on Linux without a DRM
/// render node or an NVIDIA device, where OpenGL can only be a software rasteriser, so there is
/// nothing to ask it.
bool mayHaveGraphicsCard();

/// Asks, in a process of its own, which OpenGL a window would get. Making a context loads the
/// driver (a software rasteriser brings LLVM and its threads), which a process keeps for its
/// life even when it then draws without OpenGL. Start it before SDL's video subsystem.
class GlProbe {
public:
    GlProbe();
    ~GlProbe();
    GlProbe(const GlProbe&) = delete;
    GlProbe& operator=(const GlProbe&) = delete;

    /// GL_RENDERER; empty without OpenGL, or when the probe gave no answer within two seconds.
    std::string answer();

private:
    int m_pipe = -1;
    int m_pid = -1;
};

/// A renderer for `window` of the kind asked, falling back to the software one; `why` says
/// what was chosen and why. `probe` answers for an automatic choice. Null when none can be made
/// (SDL_GetError says why).
SDL_Renderer* openRenderer(SDL_Window* window, RendererKind kind, GlProbe* probe, std::string& why);

} // namespace sp::sdl
