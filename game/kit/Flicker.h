#pragma once

#include <string>

namespace sp {
class Layer;
class Sprite;
} // namespace sp

namespace sugarplum {

/// A flame's flicker: from now on, forever on `layer`'s own timeline, `flame` shows `first` for
/// `stepSec`, then `second` for `stepSec`. The second picture is loaded with the scene.
void flicker(sp::Layer& layer, sp::Sprite* flame, const std::string& first,
             const std::string& second, double stepSec);

} // namespace sugarplum
