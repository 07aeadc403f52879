#include "scene/ParticleDef.h"

#include "base/Log.h"

#include "scene/PlistDict.h"

#include <algorithm>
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

/// "#rrggbb #rrggbb ...": the colours read; a word that is none is named in `bad`.
std::vector<ParticleDef::ColorF> colourList(const std::string& text, std::string& bad) {
    std::vector<ParticleDef::ColorF> out;
    std::size_t at = 0;
    while ((at = text.find_first_not_of(" \t\n\r", at)) != std::string::npos) {
        const std::size_t end = std::min(text.find_first_of(" \t\n\r", at), text.size());
        const std::string word = text.substr(at, end - at);
        at = end;
        const bool hex = word.size() == 7 && word[0] == '#' &&
                         word.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
        if (!hex) {
            bad = word;
            continue;
        }
        const auto channel = [&](int i) {
            return static_cast<float>(std::stoi(word.substr(1 + 2 * i, 2), nullptr, 16)) / 255.0f;
        };
        out.push_back({channel(0), channel(1), channel(2), 1});
    }
    return out;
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
    d.finishRgbGiven = v.contains("finishColorRed");
    d.finishColor = colour(v, "finishColor", {d.startColor.r, d.startColor.g, d.startColor.b, 0});
    d.finishColorVariance = colour(v, "finishColorVariance", {0, 0, 0, 0});
    if (auto it = v.find("startColorChoices"); it != v.end()) {
        std::string bad;
        d.startColorChoices = colourList(it->second.text, bad);
        if (!bad.empty()) {
            log.log(LogPriority::Error, "particles",
                    path + ": startColorChoices: '" + bad + "' is not a colour such as #ff8800");
        }
    }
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
