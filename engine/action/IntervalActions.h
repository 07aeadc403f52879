#pragma once

#include "action/Action.h"
#include "base/Color.h"
#include "base/Vec2.h"

#include <cstdint>

namespace sp {

/// Moves by `delta`. Relative moves running at the same time on one node add up: each applies
/// its own share on top of whatever else moved the node.
class MoveBy : public IntervalAction {
public:
    MoveBy(double durationSec, Vec2 delta) : IntervalAction(durationSec), m_delta(delta) {}
    void start(Node& target) override;

protected:
    void update(float progress) override;
    Vec2 m_delta;

private:
    Vec2 m_start;
    Vec2 m_previous;
};

/// Moves to `destination`; takes its delta when it starts, then behaves as a relative move.
class MoveTo final : public MoveBy {
public:
    MoveTo(double durationSec, Vec2 destination)
        : MoveBy(durationSec, {}), m_destination(destination) {}
    void start(Node& target) override;

private:
    Vec2 m_destination;
};

/// Rotates by `deltaDegrees` (clockwise); adds up like MoveBy.
class RotateBy : public IntervalAction {
public:
    RotateBy(double durationSec, float deltaDegrees)
        : IntervalAction(durationSec), m_delta(deltaDegrees) {}
    void start(Node& target) override;

protected:
    void update(float progress) override;
    float m_delta;

private:
    float m_start = 0.0f;
    float m_previous = 0.0f;
};

/// Rotates to `degrees` by the plain difference from the starting angle.
class RotateTo final : public RotateBy {
public:
    RotateTo(double durationSec, float degrees)
        : RotateBy(durationSec, 0.0f), m_destination(degrees) {}
    void start(Node& target) override;

private:
    float m_destination;
};

/// Scales to (sx, sy) from the node's scale when it starts.
class ScaleTo final : public IntervalAction {
public:
    ScaleTo(double durationSec, float s) : ScaleTo(durationSec, s, s) {}
    ScaleTo(double durationSec, float sx, float sy)
        : IntervalAction(durationSec), m_endX(sx), m_endY(sy) {}
    void start(Node& target) override;

protected:
    void update(float progress) override;

private:
    float m_startX = 1, m_startY = 1, m_endX, m_endY;
};

/// Tints to `color` from the node's colour when it starts.
class TintTo final : public IntervalAction {
public:
    TintTo(double durationSec, Color color) : IntervalAction(durationSec), m_end(color) {}
    void start(Node& target) override;

protected:
    void update(float progress) override;

private:
    Color m_start, m_end;
};

/// Changes the opacity to `opacity` (fade in: 255, fade out: 0).
class FadeTo final : public IntervalAction {
public:
    FadeTo(double durationSec, std::uint8_t opacity)
        : IntervalAction(durationSec), m_end(opacity) {}
    void start(Node& target) override;

protected:
    void update(float progress) override;

private:
    std::uint8_t m_start = 255, m_end;
};

/// Waits.
class Delay final : public IntervalAction {
public:
    using IntervalAction::IntervalAction;

protected:
    void update(float) override {}
};

} // namespace sp
