#include "scene/ParticleDef.h"

#include "base/Log.h"

#include "scene/PlistDict.h"

#include <cstdlib>

namespace sp {

namespace {

using Values = PlistDict;

float number(const Values& v, const char* key, float fallback) {
    auto it = v.find(key);
    if (it == v.end()) {
        return fallback;
    }
    const std::string& name = it->second.element;
    if (name == "true") {
        return 1.0f;
    }
    if (name == "false") {
        return 0.0f;
    }
    return std::strtof(it->second.text.c_str(), nullptr);
}

ParticleDef::ColorF colour(const Values& v, const std::string& prefix,
                           ParticleDef::ColorF fallback) {
    return {number(v, (prefix + "Red").c_str(), fallback.r),
            number(v, (prefix + "Green").c_str(), fallback.g),
            number(v, (prefix + "Blue").c_str(), fallback.b),
            number(v, (prefix + "Alpha").c_str(), fallback.a)};
}

} // namespace

std::optional<ParticleDef> ParticleDef::load(const std::string& path, Logger& log) {
    std::string problem;
    const std::optional<Values> read = readPlistDict(path, problem);
    if (!read) {
        log.log(LogPriority::Error, "particles",
                "cannot read particle definition " + path + ": " + problem);
        return std::nullopt;
    }
    const Values& v = *read;

    ParticleDef d;
    if (auto it = v.find("textureFileName"); it != v.end()) {
        d.texture = it->second.text;
    }
    d.maxParticles = static_cast<int>(number(v, "maxParticles", 100));
    d.emissionRate = number(v, "emissionRate", 0);
    d.duration = number(v, "duration", -1);
    d.lifespan = number(v, "particleLifespan", 1);
    d.lifespanVariance = number(v, "particleLifespanVariance", 0);
    d.angle = number(v, "angle", 90);
    d.angleVariance = number(v, "angleVariance", 0);
    d.speed = number(v, "speed", 100);
    d.speedVariance = number(v, "speedVariance", 0);
    d.gravityX = number(v, "gravityx", 0);
    d.gravityY = number(v, "gravityy", 0);
    d.sourceVarianceX = number(v, "sourcePositionVariancex", 0);
    d.sourceVarianceY = number(v, "sourcePositionVariancey", 0);
    d.startSize = number(v, "startParticleSize", 16);
    d.startSizeVariance = number(v, "startParticleSizeVariance", 0);
    d.finishSize = number(v, "finishParticleSize", -1);
    d.finishSizeVariance = number(v, "finishParticleSizeVariance", 0);
    d.startColor = colour(v, "startColor", {1, 1, 1, 1});
    d.startColorVariance = colour(v, "startColorVariance", {0, 0, 0, 0});
    d.finishColorGiven = v.contains("finishColorRed") || v.contains("finishColorAlpha");
    d.finishColor = colour(v, "finishColor", {d.startColor.r, d.startColor.g, d.startColor.b, 0});
    d.finishColorVariance = colour(v, "finishColorVariance", {0, 0, 0, 0});
    d.rotationStart = number(v, "rotationStart", 0);
    d.rotationStartVariance = number(v, "rotationStartVariance", 0);
    d.rotationEnd = number(v, "rotationEnd", 0);
    d.rotationEndVariance = number(v, "rotationEndVariance", 0);
    d.additive = number(v, "blendAdditive", 0) != 0.0f;
    if (d.maxParticles < 0 || d.lifespan < 0) {
        log.log(LogPriority::Error, "particles",
                "particle definition " + path + " has negative counts or life");
        return std::nullopt;
    }
    return d;
}

} // namespace sp
