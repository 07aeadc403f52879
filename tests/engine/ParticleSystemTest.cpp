/*
 * Checks how a particle definition's list of start colours reaches the particles. Each test writes
 * a small definition file, points a TestEngine at its folder, runs some frames and inspects the
 * live particles and the log. The file has to exist before the system is created from it.
 */
#include "engine/support/TestEngine.h"

#include "scene/ParticleSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <tuple>

namespace sptest {
namespace {

namespace fs = std::filesystem;

/// An assets directory holding one definition "burst.plist" with `keys` in its dict.
fs::path definitionDir(const std::string& keys) {
    // The folder name comes from a hash of the keys, so tests with different keys do not overwrite
    // each other's file.
    const fs::path dir = fs::path(testing::TempDir()) /
                         ("particles_" + std::to_string(std::hash<std::string>{}(keys)));
    fs::create_directories(dir);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before an engine reads it.
    std::ofstream(dir / "burst.plist") << "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict>"
                                          "<key>maxParticles</key><integer>200</integer>"
                                          "<key>emissionRate</key><real>600</real>"
                                          "<key>particleLifespan</key><real>2</real>"
                                       << keys << "</dict></plist>\n";
    return dir;
}

TEST(ParticleSystem, ColourChoicesGiveEachParticleOneOfThemUntilItsFinish) {
    const fs::path dir = definitionDir(
        "<key>startColorChoices</key><string>#ff0000 #00ff00\n #0000ff</string>"
        "<key>startColorAlpha</key><real>0.8</real><key>finishColorAlpha</key><real>0</real>");
    TestEngine t(dir.string());
    auto* burst = t.runLayer()->addChild(sp::ParticleSystem::create(t.engine, "burst.plist"));
    burst->resetSystem();
    // Twenty frames are a third of a second, so at 600 a second about 200 particles are due. With
    // a life of 2 seconds none has expired yet; the bound of 50 leaves ample room.
    t.frames(20);
    ASSERT_GT(burst->particles().size(), 50u);
    std::set<std::tuple<float, float, float>> seen;
    for (const auto& p : burst->particles()) {
        const auto& s = p.startColor;
        seen.insert({s.r, s.g, s.b});
        // A pure colour has one channel at 1 and two at 0, so the exact sum holds.
        EXPECT_EQ(s.r + s.g + s.b, 1.0f) << "one of the pure colours, no mix";
        EXPECT_FLOAT_EQ(s.a, 0.8f);
        // With no finish colour in the file, red, green and blue carry over from the particle's
        // own start, while alpha follows its separate key.
        EXPECT_EQ(std::tie(p.finishColor.r, p.finishColor.g, p.finishColor.b),
                  std::tie(s.r, s.g, s.b));
        EXPECT_EQ(p.finishColor.a, 0.0f);
    }
    // All three turn up, so the choice is made per particle and not once for the system. The line
    // break inside the list also counts as a separator.
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_TRUE(t.events("log").empty());
}

TEST(ParticleSystem, AFinishColourGivenOverridesTheChoiceAndABadColourIsNamed) {
    const fs::path dir = definitionDir(
        "<key>startColorChoices</key><string>#ff0000 orange</string>"
        "<key>finishColorRed</key><real>1</real><key>finishColorGreen</key><real>1</real>"
        "<key>finishColorBlue</key><real>1</real>");
    TestEngine t(dir.string());
    auto* burst = t.runLayer()->addChild(sp::ParticleSystem::create(t.engine, "burst.plist"));
    burst->resetSystem();
    t.frames(5);
    ASSERT_FALSE(burst->particles().empty());
    for (const auto& p : burst->particles()) {
        // The unreadable word is dropped from the choices, which leaves red for every particle.
        EXPECT_EQ(std::tie(p.startColor.r, p.startColor.g, p.startColor.b),
                  std::make_tuple(1.0f, 0.0f, 0.0f));
        EXPECT_EQ(std::tie(p.finishColor.r, p.finishColor.g, p.finishColor.b),
                  std::make_tuple(1.0f, 1.0f, 1.0f));
    }
    const auto logs = t.events("log");
    // One entry for the bad word, however many particles were emitted.
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0]["text"].str().find("burst.plist"), std::string::npos);
    EXPECT_NE(logs[0]["text"].str().find("'orange'"), std::string::npos);
}

} // namespace
} // namespace sptest
