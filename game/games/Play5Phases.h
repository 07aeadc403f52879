#pragma once

#include "games/Play5.h"

#include <memory>

// The three phases of the cake, each in its own unit; made in the build, after the kitchen.
namespace sugarplum {

/// Phase 0: chocolate, flavour, sugar, flour, the egg and the milk into the bowl; the mixer.
std::unique_ptr<Play5::Phase> makeMixing(Play5& layer);
/// Phase 1: the door tapped open, the pan into the oven, the door shut, six seconds of baking.
std::unique_ptr<Play5::Phase> makeBaking(Play5& layer);
/// Phase 2: the cream rubbed over the cake until it is opaque, then the cherries on top.
std::unique_ptr<Play5::Phase> makeDecorating(Play5& layer);

} // namespace sugarplum
