#pragma once

#include "base/Color.h"
#include "base/Transform.h"
#include "scene/ParticleSystem.h"

#include <algorithm>
#include <cstdint>

namespace sp {

/// How one particle is drawn at its age: its colour between its start and finish colours, tinted
/// by the system's colour and faded by its opacity, in 8-bit channels, and its size.
struct ParticleLook {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    float size = 0;

    /// Nothing to draw: fully transparent or of no size.
    bool invisible() const { return a == 0 || size <= 0; }
};

/// A unit value (clamped to 0..1) as an 8-bit channel, rounded.
inline std::uint8_t unitChannel(float unit) {
    return static_cast<std::uint8_t>(std::clamp(unit, 0.0f, 1.0f) * 255.0f + 0.5f);
}

/// Every renderer draws a particle with this, so the window and the page show the same effect.
/// The tint and opacity apply before the clamp: a colour above 1 stays bright under a tint.
inline ParticleLook particleLook(const ParticleSystem::Particle& particle, Color tint,
                                 std::uint8_t opacity) {
    const float t = std::clamp(particle.progress(), 0.0f, 1.0f);
    auto mix = [t](float from, float to) { return from + (to - from) * t; };
    const ParticleDef::ColorF &from = particle.startColor, &to = particle.finishColor;
    return {unitChannel(mix(from.r, to.r) * tint.r / 255.0f),
            unitChannel(mix(from.g, to.g) * tint.g / 255.0f),
            unitChannel(mix(from.b, to.b) * tint.b / 255.0f),
            unitChannel(mix(from.a, to.a) * (opacity / 255.0f)),
            mix(particle.startSize, particle.finishSize)};
}

/// Where a particle's picture is drawn: a square of `size` around the particle, turned by its
/// rotation, from the square's corner.
inline Transform particleSquare(const Transform& world, const ParticleSystem::Particle& particle,
                                float size) {
    return world * Transform::translation(particle.position) *
           Transform::rotation(particle.rotation) * Transform::translation({-size / 2, -size / 2});
}

} // namespace sp
