#pragma once

#include "sdl/GateLook.h"

namespace sugarplum {

/// The window's grown-ups' gate in this game's style: its board, buttons and felt-marker font.
sp::sdl::GateLook gateLook();

} // namespace sugarplum
