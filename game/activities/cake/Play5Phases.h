#pragma once

#include "activities/cake/Play5.h"
#include "base/Vec2.h"

#include <memory>

// The three phases of the cake, each in its own unit; made in the build, after the kitchen.
namespace sugarplum {

/// Where the pan stands on the table, out of the oven: with the batter, then the cake.
inline constexpr sp::Vec2 kPanOnTable{548, 160};
/// Where the batter and the cake sit in the pan, in its own coordinates: its centre.
inline constexpr sp::Vec2 kCakeInPan{83, 57};

/// Phase 0: chocolate, flavour, sugar, flour, the egg and the milk into the bowl; the mixer.
std::unique_ptr<Play5::Phase> makeMixing(Play5& layer);
/// Phase 1: the door tapped open, the pan into the oven, the door shut, six seconds of baking.
std::unique_ptr<Play5::Phase> makeBaking(Play5& layer);
/// Phase 2: the cream rubbed over the cake until it is opaque, then the cherries on top.
std::unique_ptr<Play5::Phase> makeDecorating(Play5& layer);

} // namespace sugarplum
