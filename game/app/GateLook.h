#pragma once

#include "gate/GateLook.h"

namespace sugarplum {

/// The grown-ups' gate in this game's style: its board, keys and felt-marker font.
sp::GateLook gateLook();

} // namespace sugarplum
