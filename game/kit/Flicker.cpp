/*
 * Swaps a sprite between two pictures in an endless loop.
 */
#include "kit/Flicker.h"

#include "action/Actions.h"
#include "kit/Animations.h"
#include "scene/Layer.h"

namespace sugarplum {

using namespace sp::act;

void flicker(sp::Layer& layer, sp::Sprite* flame, const std::string& first,
             const std::string& second, double stepSec) {
    layer.keepPicture(second);
    // The loop runs on `layer`, so stopping the flame's own actions does not end it; `flame` must
    // exist as long as it runs.
    layer.runAction(repeatForever(sequence(
        call([flame, first] { Animations::changetexture(flame, first); }), delay(stepSec),
        call([flame, second] { Animations::changetexture(flame, second); }), delay(stepSec))));
}

} // namespace sugarplum
