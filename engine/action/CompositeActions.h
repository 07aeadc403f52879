#pragma once

#include "action/Action.h"

#include <vector>

namespace sp {

/// Runs its steps one after another; left-over time flows into the next step.
class Sequence final : public Action {
public:
    explicit Sequence(std::vector<ActionPtr> steps) : m_steps(std::move(steps)) {}
    void start(Node& target) override;
    bool step(double& dt) override;
    double duration() const override;
    void cancel() override;

private:
    std::vector<ActionPtr> m_steps;
    std::size_t m_index = 0;
    bool m_stepStarted = false;
};

/// Runs its inner action `times` times (or forever when `times` is 0).
class Repeat final : public Action {
public:
    Repeat(ActionPtr inner, unsigned times) : m_inner(std::move(inner)), m_times(times) {}
    void start(Node& target) override;
    bool step(double& dt) override;
    double duration() const override;
    void cancel() override;

private:
    ActionPtr m_inner;
    unsigned m_times;
    unsigned m_done = 0;
};

/// Runs its parts at the same time; ends when the longest has ended.
class Spawn final : public Action {
public:
    explicit Spawn(std::vector<ActionPtr> parts) : m_parts(std::move(parts)) {}
    void start(Node& target) override;
    bool step(double& dt) override;
    double duration() const override;
    void cancel() override;

private:
    std::vector<ActionPtr> m_parts;
    std::vector<bool> m_running;
};

} // namespace sp
