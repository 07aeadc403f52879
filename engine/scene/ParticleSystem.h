#pragma once

#include "scene/Node.h"
#include "scene/ParticleDef.h"
#include "scene/Texture.h"

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace sp {

/// A particle effect from a definition file. Created stopped: nothing is emitted until
/// `resetSystem`. After `stopSystem` the particles already out live their life and fade.
/// Particles live in the system's own coordinates, around its position.
class ParticleSystem : public Node {
public:
    struct Particle {
        Vec2 position;
        Vec2 velocity;
        float life = 0, age = 0;
        float startSize = 0, finishSize = 0;
        float rotation = 0, spin = 0;
        ParticleDef::ColorF startColor, finishColor;

        float progress() const { return life > 0 ? age / life : 1.0f; }
    };

    /// An effect read from `file` in the assets directory; an unreadable file is logged and
    /// gives an effect that emits nothing.
    static std::unique_ptr<ParticleSystem> create(Engine& engine, const std::string& file);

    ParticleSystem(Engine& engine, std::string file, std::optional<ParticleDef> def);
    NodeKind kind() const override { return NodeKind::Particles; }

    /// Restarts emission from its beginning; particles still out are removed.
    void resetSystem();
    /// Stops emitting.
    void stopSystem() { m_active = false; }
    bool isActive() const { return m_active; }

    const std::string& file() const { return m_file; }
    const ParticleDef& definition() const { return m_def; }
    const TexturePtr& texture() const { return m_texture; }
    const std::vector<Particle>& particles() const { return m_particles; }

    void update(double dt) override;
    void draw(Renderer& renderer, const Transform& world) const override;

private:
    void emit();
    float vary(float value, float variance);

    std::string m_file;
    ParticleDef m_def;
    bool m_valid;
    TexturePtr m_texture;
    std::vector<Particle> m_particles;
    bool m_active = false;
    double m_elapsed = 0.0;
    double m_emitDebt = 0.0;
    // Its own generator: effects must not change the game's random sequence.
    std::minstd_rand m_random{12345};
};

} // namespace sp
