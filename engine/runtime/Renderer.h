#pragma once

#include "base/Color.h"
#include "base/Size.h"
#include "base/Transform.h"
#include "runtime/StatsOverlay.h"
#include "scene/Texture.h"

#include <cstdint>

namespace sp {

class Label;
class ParticleSystem;

/// Draws what the scene graph walk hands it, in design points (1096 x 640, y up); the backend
/// maps design points to its pixels.
class Renderer {
public:
    virtual ~Renderer() = default;

    virtual void beginFrame() = 0;
    /// A picture filling the content rectangle (0, 0, size) of a node whose own coordinates go
    /// to the screen through `world`; tinted by `color`, at `opacity` 0 to 255.
    virtual void drawTexture(const Texture& texture, const Transform& world, Size size, Color color,
                             std::uint8_t opacity) = 0;
    virtual void drawLabel(const Label& label, const Transform& world) = 0;
    virtual void drawParticles(const ParticleSystem& particles, const Transform& world) = 0;
    /// Covers the whole screen with `color` at `alpha` 0 to 255 (the fade between scenes).
    virtual void fillScreen(Color color, std::uint8_t alpha) = 0;
    /// Shows the frame; `stats` is drawn over it when given.
    virtual void endFrame(const FrameStats* stats) = 0;
};

} // namespace sp
