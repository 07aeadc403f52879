#pragma once

#include <optional>
#include <string>
#include <vector>

namespace sp {

class Logger;

/// An emitter's settings as a definition file gives them (an XML property list). Units: design
/// points, seconds, degrees; colours 0 to 1. Each value varies by plus or minus its variance.
struct ParticleDef {
    struct ColorF {
        float r = 1, g = 1, b = 1, a = 1;
    };

    std::string texture;
    int maxParticles = 100;
    /// Particles per second; 0 means maxParticles / lifespan.
    float emissionRate = 0;
    /// Seconds the emitter runs after a start; negative: until stopped.
    float duration = -1;
    float lifespan = 1, lifespanVariance = 0;
    /// Counter-clockwise from +x; 90 is up.
    float angle = 90, angleVariance = 0;
    float speed = 100, speedVariance = 0;
    float gravityX = 0, gravityY = 0;
    float sourceVarianceX = 0, sourceVarianceY = 0;
    float startSize = 16, startSizeVariance = 0;
    /// Negative: the start size.
    float finishSize = -1, finishSizeVariance = 0;
    ColorF startColor, startColorVariance{0, 0, 0, 0};
    ColorF finishColor{1, 1, 1, 0}, finishColorVariance{0, 0, 0, 0};
    bool finishColorGiven = false;
    /// When not empty, each particle takes one of these colours (the alphas stay the start and
    /// finish colours') and keeps it to the finish unless finish red, green and blue are given:
    /// mixes that varying each channel on its own cannot give without greys and browns.
    std::vector<ColorF> startColorChoices;
    bool finishRgbGiven = false;
    float rotationStart = 0, rotationStartVariance = 0, rotationEnd = 0, rotationEndVariance = 0;
    bool additive = false;

    /// Reads a definition file; nothing (logged, naming the file and the fault) when it cannot.
    static std::optional<ParticleDef> load(const std::string& path, Logger& log);
};

} // namespace sp
