/*
 * Builds a particle definition from a property list in one pass. The dictionary from readPlistDict
 * goes through a NumberReader, which supplies a default for each missing key and remembers the
 * first number that is not finite. Reading carries on after such a number, and the definition is
 * rejected once at the end. A file that cannot be read, a non-finite number or a limit broken
 * gives an empty result and a log line, while a bad word in the colour choices is logged and
 * skipped.
 */
#include "scene/ParticleDef.h"

#include "base/Log.h"

#include "scene/PlistDict.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace sp {

namespace {

using Values = PlistDict;

/// More than any effect draws; a count past it is a broken file, not an effect.
constexpr int kMaxParticles = 10000;

/// Reads the numbers of a definition, noting the first that is not a finite float.
struct NumberReader {
    // A reference, so the dictionary must outlive the reader; load keeps both in the same scope.
    const Values& v;
    // Empty until a number is refused. It is what load tests after its last read.
    std::string problem;

    // A missing key gives the fallback and is no error. The elements true and false count as 1 and
    // 0, because their value is in the element name and not in the text. strtof returns infinity
    // for a number too large, such as 1e50, so the one finite test catches overflow as well as a
    // written inf or nan.
    float operator()(const std::string& key, float fallback) {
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
        const float value = std::strtof(it->second.text.c_str(), nullptr);
        if (!std::isfinite(value)) {
            if (problem.empty()) {
                problem = "\"" + key + "\" is not a number a float holds";
            }
            return fallback;
        }
        return value;
    }

    // Each channel falls back on its own, so a file may give only some of the four keys.
    ParticleDef::ColorF colour(const std::string& prefix, ParticleDef::ColorF fallback) {
        return {(*this)(prefix + "Red", fallback.r), (*this)(prefix + "Green", fallback.g),
                (*this)(prefix + "Blue", fallback.b), (*this)(prefix + "Alpha", fallback.a)};
    }
};

/// "#rrggbb #rrggbb ...": the colours read; a word that is none is named in `bad`.
std::vector<ParticleDef::ColorF> colourList(const std::string& text, std::string& bad) {
    std::vector<ParticleDef::ColorF> out;
    std::size_t at = 0;
    while ((at = text.find_first_not_of(" \t\n\r", at)) != std::string::npos) {
        // The last word has no space after it, so the search gives npos, which min turns into the
        // end of the text.
        const std::size_t end = std::min(text.find_first_of(" \t\n\r", at), text.size());
        const std::string word = text.substr(at, end - at);
        at = end;
        // The length is tested first, so word[0] exists. Six hex digits are then certain, which
        // keeps stoi below from throwing.
        const bool hex = word.size() == 7 && word[0] == '#' &&
                         word.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
        if (!hex) {
            bad = word;
            continue;
        }
        const auto channel = [&](int i) {
            // Channel i starts at character 1 + 2 * i: "#ff8800" gives ff, 88 and 00, which is 1,
            // 136 / 255 = 0.533 and 0.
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
    NumberReader number{v, {}};

    ParticleDef d;
    if (auto it = v.find("textureFileName"); it != v.end()) {
        d.texture = it->second.text;
    }
    // Read as a float, so a huge count is checked before it becomes an int.
    const float maxParticles = number("maxParticles", 100);
    // The range is tested as a float because converting one that an int cannot hold is undefined.
    // -1 marks a count outside the range for the check at the end; a fraction is cut off, so 2.7
    // becomes 2.
    d.maxParticles =
        maxParticles >= 0 && maxParticles <= kMaxParticles ? static_cast<int>(maxParticles) : -1;
    d.emissionRate = number("emissionRate", 0);
    d.duration = number("duration", -1);
    d.lifespan = number("particleLifespan", 1);
    d.lifespanVariance = number("particleLifespanVariance", 0);
    d.angle = number("angle", 90);
    d.angleVariance = number("angleVariance", 0);
    d.speed = number("speed", 100);
    d.speedVariance = number("speedVariance", 0);
    d.gravityX = number("gravityx", 0);
    d.gravityY = number("gravityy", 0);
    d.sourceVarianceX = number("sourcePositionVariancex", 0);
    d.sourceVarianceY = number("sourcePositionVariancey", 0);
    d.startSize = number("startParticleSize", 16);
    d.startSizeVariance = number("startParticleSizeVariance", 0);
    d.finishSize = number("finishParticleSize", -1);
    d.finishSizeVariance = number("finishParticleSizeVariance", 0);
    d.startColor = number.colour("startColor", {1, 1, 1, 1});
    d.startColorVariance = number.colour("startColorVariance", {0, 0, 0, 0});
    d.finishColorGiven = v.contains("finishColorRed") || v.contains("finishColorAlpha");
    d.finishRgbGiven = v.contains("finishColorRed");
    // Must follow the reading of startColor: without finish keys a particle keeps its start colour
    // and fades to alpha 0.
    d.finishColor =
        number.colour("finishColor", {d.startColor.r, d.startColor.g, d.startColor.b, 0});
    d.finishColorVariance = number.colour("finishColorVariance", {0, 0, 0, 0});
    if (auto it = v.find("startColorChoices"); it != v.end()) {
        std::string bad;
        d.startColorChoices = colourList(it->second.text, bad);
        if (!bad.empty()) {
            log.log(LogPriority::Error, "particles",
                    path + ": startColorChoices: '" + bad + "' is not a colour such as #ff8800");
        }
    }
    d.rotationStart = number("rotationStart", 0);
    d.rotationStartVariance = number("rotationStartVariance", 0);
    d.rotationEnd = number("rotationEnd", 0);
    d.rotationEndVariance = number("rotationEndVariance", 0);
    d.additive = number("blendAdditive", 0) != 0.0f;
    // Has to stay after the last read through `number`, or a problem found later would go
    // unnoticed.
    if (!number.problem.empty()) {
        log.log(LogPriority::Error, "particles",
                "particle definition " + path + ": " + number.problem);
        return std::nullopt;
    }
    if (d.maxParticles < 0 || d.lifespan < 0) {
        log.log(LogPriority::Error, "particles",
                "particle definition " + path + " has a negative life, or a count outside 0 to " +
                    std::to_string(kMaxParticles));
        return std::nullopt;
    }
    return d;
}

} // namespace sp
