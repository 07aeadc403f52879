/*
 * Keeps an optional gate and registers it with the engine's overlays; `ask` opens it, or runs the
 * action at once without one.
 */
#include "gate/GrownUps.h"

#include "gate/ParentGate.h"
#include "runtime/Engine.h"

namespace sp {

GrownUps::GrownUps(Engine& engine) : m_engine(engine) {}

GrownUps::~GrownUps() {
    if (m_gate) {
        m_engine.overlays().remove(*m_gate);
    }
}

void GrownUps::installGate(GateLook look, std::uint32_t seed) {
    if (m_gate) {
        // The overlays were given the old gate by reference, so it leaves them before the
        // assignment below destroys it.
        m_engine.overlays().remove(*m_gate);
    }
    m_gate = std::make_unique<ParentGate>(m_engine, std::move(look), seed);
    m_engine.overlays().add(*m_gate, Overlays::kGateLayer);
}

void GrownUps::ask(std::function<void()> passed) {
    if (!passed) {
        return;
    }
    if (!m_gate) {
        passed();
        return;
    }
    m_gate->open(std::move(passed));
}

} // namespace sp
