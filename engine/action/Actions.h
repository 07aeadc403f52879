/*
 * Each builder returns an `ActionPtr` that owns a newly made action, so the calls nest: the result
 * of one goes straight in as an argument of `sequence`, `spawn` or `repeat`, which takes it over.
 * Nothing moves here; an action gets its node only when it is started. Durations are in seconds.
 */
#pragma once

// Short builders, so a timeline reads like its description:
//   node->runAction(act::sequence(act::moveTo(0.5, {548, 580}), act::call([&] { ... })));

#include "action/CompositeActions.h"
#include "action/InstantActions.h"
#include "action/IntervalActions.h"

#include <memory>
#include <vector>

namespace sp::act {

inline ActionPtr moveTo(double sec, Vec2 p) {
    return std::make_unique<MoveTo>(sec, p);
}
inline ActionPtr moveBy(double sec, Vec2 d) {
    return std::make_unique<MoveBy>(sec, d);
}
inline ActionPtr rotateTo(double sec, float deg) {
    return std::make_unique<RotateTo>(sec, deg);
}
inline ActionPtr rotateBy(double sec, float deg) {
    return std::make_unique<RotateBy>(sec, deg);
}
inline ActionPtr scaleTo(double sec, float s) {
    return std::make_unique<ScaleTo>(sec, s);
}
inline ActionPtr scaleTo(double sec, float sx, float sy) {
    return std::make_unique<ScaleTo>(sec, sx, sy);
}
inline ActionPtr tintTo(double sec, Color c) {
    return std::make_unique<TintTo>(sec, c);
}
inline ActionPtr fadeIn(double sec) {
    return std::make_unique<FadeTo>(sec, 255);
}
inline ActionPtr fadeOut(double sec) {
    return std::make_unique<FadeTo>(sec, 0);
}
inline ActionPtr delay(double sec) {
    return std::make_unique<Delay>(sec);
}
inline ActionPtr call(std::function<void()> fn) {
    return std::make_unique<CallFunc>(std::move(fn));
}

// A braced list would have to copy its elements, and a `unique_ptr` can't be copied. So the steps
// are pushed one by one, and the comma fold keeps them in the order written.
template <typename... A> ActionPtr sequence(A&&... steps) {
    std::vector<ActionPtr> v;
    (v.push_back(std::forward<A>(steps)), ...);
    return std::make_unique<Sequence>(std::move(v));
}
template <typename... A> ActionPtr spawn(A&&... parts) {
    std::vector<ActionPtr> v;
    (v.push_back(std::forward<A>(parts)), ...);
    return std::make_unique<Spawn>(std::move(v));
}
// `times` 0 doesn't mean "not at all": `Repeat` takes it as endless, which is what `repeatForever`
// passes.
inline ActionPtr repeat(ActionPtr inner, unsigned times) {
    return std::make_unique<Repeat>(std::move(inner), times);
}
inline ActionPtr repeatForever(ActionPtr inner) {
    return std::make_unique<Repeat>(std::move(inner), 0);
}

} // namespace sp::act
