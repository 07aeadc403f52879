#pragma once

#include "sdl/Backend.h"

#include <SDL.h>

#include <string>

namespace sp::sdl {

/// Whether an OpenGL renderer string (GL_RENDERER) names a software rasteriser.
bool isSoftwareRasteriser(const std::string& glRenderer);

/// A renderer for `window` of the kind asked, falling back to the software one; `why` says
/// what was chosen and why. Null when none can be made (SDL_GetError says why).
SDL_Renderer* openRenderer(SDL_Window* window, RendererKind kind, std::string& why);

} // namespace sp::sdl
