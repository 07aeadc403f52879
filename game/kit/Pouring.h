#pragma once

#include "base/Vec2.h"

#include <functional>
#include <string>

namespace sp {
class Node;
class ParticleSystem;
} // namespace sp

namespace sugarplum {

class GameLayer;

/// How one bottle, shaker or jar of a cooking game pours itself out.
struct Pouring {
    /// Where it goes, in 1.0 s, to pour.
    sp::Vec2 pourPoint;
    /// How far it tilts, in 0.5 s, positive clockwise; it tilts back as far afterwards.
    float tiltDeg;
    /// How long it stays tilted, between the start and the end of the pouring.
    double pourSec;
    std::function<void()> startOfPouring;
    std::function<void()> endOfPouring;
    /// Once it has left the screen.
    std::function<void()> endOfStep;
};

/// The delivery of a pouring item: to the pour point, tilt, pour, tilt back, then off to the
/// right by 700 in 1.0 s. The step ends 3.0 s plus the pour time after the call.
void pour(sp::Node* item, Pouring step);

/// A pour that shows as a stream: 2.0 s of pouring with `sound` looping, in which the
/// `stream` grows down from its top in 1.0 s and then what it `fills` grows in 1.0 s. The end
/// of the pour stops the sound, rolls the stream up again and `pays`.
struct StreamPour {
    sp::Vec2 pourPoint;
    float tiltDeg;
    std::string sound;
    sp::Node* stream;
    sp::Node* fills;
    std::function<void()> pays;
    std::function<void()> endOfStep;
};

void pourStream(GameLayer& layer, sp::Node* item, StreamPour step);

/// Three shakes of a shaker as it pours, 1.8 s in all: `grains` fall on each move by (10, -10)
/// in 0.3 s and stop on the move back. The moves are relative, so they add up with the pour's.
void shake(sp::Node* shaker, sp::ParticleSystem* grains);

/// Hangs a pour's `stream` from its top edge, rolled up until it pours.
void rollUp(sp::Node* stream);

} // namespace sugarplum
