#pragma once

#include <memory>

namespace sp {

class Node;

/// A timed change of a node. One protocol serves every action and their compositions:
/// `step` advances by the time it is given, returns whether the action still runs, and hands
/// back in `dt` the time it did not use, so the next step of a sequence starts in the same
/// frame with the left-over time and chains keep exact time.
class Action {
public:
    virtual ~Action() = default;

    /// Binds the action to its node and takes the node's current state as the starting point.
    /// Called again for each round of a repeat.
    virtual void start(Node& target) { m_target = &target; }
    /// Advances by `dt` seconds; see the class comment.
    virtual bool step(double& dt) = 0;
    /// Total duration in seconds; 0 for instant actions, infinite for endless ones.
    virtual double duration() const = 0;

    /// Marks the action stopped; a composite stops its parts too. A stopped action does no
    /// more work, even when stopped from inside its own step.
    virtual void cancel() { m_cancelled = true; }
    bool isCancelled() const { return m_cancelled; }

protected:
    Node& target() const { return *m_target; }

private:
    Node* m_target = nullptr;
    bool m_cancelled = false;
};

/// Time arithmetic of a frame is done in double; this absorbs the rounding of summed 1/60 s
/// frames, so that 180 frames complete a 3.0 s wait.
inline constexpr double kTimeEpsilon = 1e-6;

/// An action that changes its node over a duration through `update(progress)`.
class IntervalAction : public Action {
public:
    explicit IntervalAction(double durationSec) : m_duration(durationSec) {}

    void start(Node& target) override;
    bool step(double& dt) override;
    double duration() const override { return m_duration; }

protected:
    /// Sets the node's state at `progress` from 0 to 1.
    virtual void update(float progress) = 0;

private:
    double m_duration;
    double m_elapsed = 0.0;
};

/// An action that does its work at once and uses no time.
class InstantAction : public Action {
public:
    bool step(double&) override {
        if (!isCancelled()) {
            execute();
        }
        return false;
    }
    double duration() const override { return 0.0; }

protected:
    virtual void execute() = 0;
};

using ActionPtr = std::unique_ptr<Action>;

} // namespace sp
