/*
 * Builds the pouring animations as timed action sequences that return at once and report back
 * through callbacks. pourStream wraps pour, filling its start and end slots with sound, stream and
 * payment. The layer and nodes are captured by reference or raw pointer, so they must outlive the
 * sequence.
 */
#include "kit/Pouring.h"

#include "action/Actions.h"
#include "scene/Node.h"
#include "scene/ParticleSystem.h"
#include "shell/GameLayer.h"

namespace sugarplum {

using namespace sp::act;

void pour(sp::Node* item, Pouring step) {
    item->runAction(sequence(moveTo(1.0, step.pourPoint), rotateBy(0.5, step.tiltDeg),
                             call(std::move(step.startOfPouring)), delay(step.pourSec),
                             call(std::move(step.endOfPouring)), rotateBy(0.5, -step.tiltDeg),
                             moveBy(1.0, {700, 0}), call(std::move(step.endOfStep))));
}

void pourStream(GameLayer& layer, sp::Node* item, StreamPour step) {
    sp::Node* stream = step.stream;
    sp::Node* fills = step.fills;
    // The 2.0 s hold covers both growths: 1.0 s for the stream, then 1.0 s for the fills. With the
    // 3.0 s of travel and tilting, endOfStep runs 5.0 s after the call.
    pour(item, {step.pourPoint, step.tiltDeg, 2.0,
                [&layer, sound = std::move(step.sound), stream, fills] {
                    layer.playEffect(sound, true);
                    stream->runAction(sequence(scaleTo(1.0, 1.0f, 1.0f), call([fills] {
                                                   fills->runAction(scaleTo(1.0, 1.0f));
                                               })));
                },
                [&layer, stream, pays = std::move(step.pays)] {
                    layer.stopAllEffects(); // ends the pouring loop
                    stream->setScaleY(0.0f);
                    pays();
                },
                std::move(step.endOfStep)});
}

void shake(sp::Node* shaker, sp::ParticleSystem* grains) {
    // Each round's two moves cancel out, so the shaker's own offset is zero after the third.
    shaker->runAction(
        repeat(sequence(call([grains] { grains->resetSystem(); }), moveBy(0.3, {10, -10}),
                        call([grains] { grains->stopSystem(); }), moveBy(0.3, {-10, 10})),
               3));
}

void rollUp(sp::Node* stream) {
    stream->setAnchor({0.5f, 1.0f});
    stream->setScaleY(0.0f);
}

} // namespace sugarplum
