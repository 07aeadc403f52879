#pragma once

#include "base/Color.h"

#include <string>

namespace sp::sdl {

/// How the gate looks: the game's font and pictures, by their names in the assets directory.
/// An empty picture name leaves that part undrawn (its text is still shown).
struct GateLook {
    std::string font = "Arial";
    /// The board behind the question, centred on the screen.
    std::string panel;
    /// One answer button; its number is written over it.
    std::string answer;
    /// The close button at the board's top right corner.
    std::string cancel;
    Color ink{59, 42, 37};
};

} // namespace sp::sdl
