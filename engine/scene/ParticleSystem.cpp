/*
 * Simulates an emitter on the CPU: create loads the definition, resetSystem starts emission, and
 * each update moves the particles, removes the dead and adds new ones. A system without a
 * definition holds the defaults but never becomes active. Emission stops when the duration runs
 * out or on stopSystem, while update goes on ageing the particles already out. Drawing is left to
 * the renderer, which gets the whole system.
 */
#include "scene/ParticleSystem.h"

#include "runtime/Engine.h"
#include "runtime/Renderer.h"

#include <cmath>
#include <numbers>

namespace sp {

// A file that does not resolve and one that does not load both leave `def` empty, so the caller
// gets a system either way.
std::unique_ptr<ParticleSystem> ParticleSystem::create(Engine& engine, const std::string& file) {
    std::optional<ParticleDef> def;
    if (auto path = engine.assets().resolve(file)) {
        def = ParticleDef::load(*path, engine.log());
    }
    return std::make_unique<ParticleSystem>(engine, file, std::move(def));
}

ParticleSystem::ParticleSystem(Engine& engine, std::string file, std::optional<ParticleDef> def)
    : Node(engine), m_file(std::move(file)), m_def(def.value_or(ParticleDef{})),
      m_valid(def.has_value()) {
    if (m_valid && !m_def.texture.empty()) {
        m_texture = engine.textures().get(m_def.texture);
    }
    // A negative count would turn into a huge size_t, hence the max with 0.
    m_particles.reserve(static_cast<std::size_t>(std::max(0, m_def.maxParticles)));
}

void ParticleSystem::resetSystem() {
    m_active = m_valid;
    m_elapsed = 0.0;
    m_emitDebt = 0.0;
    m_particles.clear();
}

// Without variance no random number is drawn, so which variances are set affects the sequence
// later values get.
float ParticleSystem::vary(float value, float variance) {
    if (variance == 0.0f) {
        return value;
    }
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    return value + variance * d(m_random);
}

void ParticleSystem::emit() {
    Particle p;
    p.position = {vary(0, m_def.sourceVarianceX), vary(0, m_def.sourceVarianceY)};
    const float angle = vary(m_def.angle, m_def.angleVariance) * std::numbers::pi_v<float> / 180.0f;
    const float speed = vary(m_def.speed, m_def.speedVariance);
    p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
    // The floor keeps the life above zero, also when the variance exceeds the lifespan; the spin
    // below divides by it.
    p.life = std::max(0.01f, vary(m_def.lifespan, m_def.lifespanVariance));
    p.startSize = std::max(0.0f, vary(m_def.startSize, m_def.startSizeVariance));
    p.finishSize = m_def.finishSize < 0
                       ? p.startSize
                       : std::max(0.0f, vary(m_def.finishSize, m_def.finishSizeVariance));
    p.rotation = vary(m_def.rotationStart, m_def.rotationStartVariance);
    // Degrees per second that reach the end rotation just as life ends: from 0 to 90 over 2
    // seconds is 45.
    p.spin = (vary(m_def.rotationEnd, m_def.rotationEndVariance) - p.rotation) / p.life;
    auto colour = [this](const ParticleDef::ColorF& c, const ParticleDef::ColorF& v) {
        return ParticleDef::ColorF{
            std::clamp(vary(c.r, v.r), 0.0f, 1.0f), std::clamp(vary(c.g, v.g), 0.0f, 1.0f),
            std::clamp(vary(c.b, v.b), 0.0f, 1.0f), std::clamp(vary(c.a, v.a), 0.0f, 1.0f)};
    };
    ParticleDef::ColorF start = m_def.startColor, finish = m_def.finishColor;
    if (const auto& choices = m_def.startColorChoices; !choices.empty()) {
        std::uniform_int_distribution<std::size_t> pick(0, choices.size() - 1);
        const ParticleDef::ColorF& c = choices[pick(m_random)];
        // Only red, green and blue come from the choice. The colour variances still apply to it
        // afterwards.
        start = {c.r, c.g, c.b, start.a};
        if (!m_def.finishRgbGiven) {
            finish = {c.r, c.g, c.b, finish.a};
        }
    }
    p.startColor = colour(start, m_def.startColorVariance);
    p.finishColor = colour(finish, m_def.finishColorVariance);
    m_particles.push_back(p);
}

void ParticleSystem::update(double dt) {
    const float step = static_cast<float>(dt);
    // Moving and removing come before emission, so dead particles make room in the same update and
    // new ones start at age 0, unmoved until the next update.
    for (Particle& p : m_particles) {
        p.age += step;
        p.velocity += Vec2{m_def.gravityX, m_def.gravityY} * step;
        p.position += p.velocity * step;
        p.rotation += p.spin * step;
    }
    std::erase_if(m_particles, [](const Particle& p) { return p.age >= p.life; });

    if (!m_active) {
        return;
    }
    const double rate = m_def.emissionRate > 0
                            ? m_def.emissionRate
                            : m_def.maxParticles / std::max(0.01f, m_def.lifespan);
    m_emitDebt += rate * dt;
    // Whole particles are due; those without room are dropped, so a huge rate costs no more
    // than a full emitter.
    const double due = std::floor(m_emitDebt);
    // The fraction is carried over so that slow rates still emit: at 100 per second and 0.016
    // seconds, 1.6 are due, one is emitted and 0.6 stays; the next update has 2.2 and emits two.
    m_emitDebt -= due;
    const double room =
        static_cast<double>(m_def.maxParticles) - static_cast<double>(m_particles.size());
    for (double n = std::min(due, room); n >= 1.0; n -= 1.0) {
        emit();
    }
    m_elapsed += dt;
    // Tested after emission, so the update that reaches the end still emits; a duration of 0 gives
    // one update's worth.
    if (m_def.duration >= 0 && m_elapsed >= m_def.duration) {
        m_active = false;
    }
}

void ParticleSystem::draw(Renderer& renderer, const Transform& world) const {
    if (!m_particles.empty()) {
        renderer.drawParticles(*this, world);
    }
}

} // namespace sp
