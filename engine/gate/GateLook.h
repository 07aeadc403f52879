#pragma once

#include "base/Color.h"

#include <string>

namespace sp {

/// How the gate looks: the game's font and pictures, by their names in the assets directory.
/// An empty picture name leaves that part undrawn (its text is still shown).
struct GateLook {
    std::string font = "Arial";
    /// The board behind the question, centred on the screen.
    std::string panel;
    /// One key of the number pad; its digit is written over it.
    std::string key;
    /// The key that takes back the last digit.
    std::string erase;
    /// One place of the three-digit answer.
    std::string slot;
    /// The close button at the board's top right corner.
    std::string cancel;
    Color ink{59, 42, 37};
};

} // namespace sp
