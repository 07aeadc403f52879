#pragma once

#include "gate/GateLook.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace sp {

class Engine;
class ParentGate;

/// What only a grown-up may do (a link out, the grown-ups' corner) goes through `ask`. The
/// window and the page put the gate before it; the script runner and kiosk set-ups have none,
/// and what was asked happens at once.
class GrownUps {
public:
    explicit GrownUps(Engine& engine);
    ~GrownUps();
    GrownUps(const GrownUps&) = delete;
    GrownUps& operator=(const GrownUps&) = delete;

    /// From now on `ask` shows the gate first. `seed` starts the gate's own random source.
    void installGate(GateLook look, std::uint32_t seed);
    /// The gate; null when there is none.
    ParentGate* gate() const { return m_gate.get(); }
    /// Runs `passed` once a grown-up has answered the gate, or at once without a gate.
    void ask(std::function<void()> passed);

private:
    Engine& m_engine;
    std::unique_ptr<ParentGate> m_gate;
};

} // namespace sp
