/*
 * Checks how a particle's age, tint and opacity become the colour bytes and size it is drawn with.
 * particleAt() fixes a life of 2 and a size going from 10 to 30, so a case varies just age,
 * colours, tint and opacity.
 */
#include "runtime/ParticleLook.h"

#include <gtest/gtest.h>

namespace sptest {
namespace {

sp::ParticleSystem::Particle particleAt(float age, sp::ParticleDef::ColorF from,
                                        sp::ParticleDef::ColorF to) {
    sp::ParticleSystem::Particle p;
    p.life = 2;
    p.age = age;
    p.startColor = from;
    p.finishColor = to;
    p.startSize = 10;
    p.finishSize = 30;
    return p;
}

TEST(ParticleLook, MixesByAgeAndClampsAfterTintAndOpacity) {
    struct Case {
        const char* what;
        float age;
        sp::ParticleDef::ColorF from, to;
        sp::Color tint;
        std::uint8_t opacity;
        std::uint8_t r, g, b, a;
        float size;
    };
    // At age 1 of 2 a channel is 0.5, or 127.5, which rounds up to 128, and the size is 20. At age
    // 5 the mix stops at the finish; carried on, the size would be 60. A channel of 2 under a tint
    // of 128 is 2 * 128 / 255, just over 1, so it ends at 255; clamped before the tint it would be
    // 128.
    const Case cases[] = {
        {"halfway", 1, {0, 0, 0, 1}, {1, 1, 1, 1}, sp::Color::white(), 255, 128, 128, 128, 255, 20},
        {"past its life, held at the finish",
         5,
         {0, 0, 0, 0},
         {1, 0, 0, 1},
         sp::Color::white(),
         255,
         255,
         0,
         0,
         255,
         30},
        // Above 1 under a half tint: the tint applies first, so the channel stays full.
        {"bright under a tint",
         0,
         {2, 2, 2, 2},
         {2, 2, 2, 2},
         {128, 128, 128},
         128,
         255,
         255,
         255,
         255,
         10},
        {"below 0",
         0,
         {-1, 0.5f, 0, 0.5f},
         {-1, 0.5f, 0, 0.5f},
         sp::Color::white(),
         0,
         0,
         128,
         0,
         0,
         10},
    };
    for (const Case& c : cases) {
        const sp::ParticleLook look =
            sp::particleLook(particleAt(c.age, c.from, c.to), c.tint, c.opacity);
        EXPECT_EQ(look.r, c.r) << c.what;
        EXPECT_EQ(look.g, c.g) << c.what;
        EXPECT_EQ(look.b, c.b) << c.what;
        EXPECT_EQ(look.a, c.a) << c.what;
        EXPECT_FLOAT_EQ(look.size, c.size) << c.what;
    }
    EXPECT_TRUE(sp::particleLook(particleAt(0, {1, 1, 1, 1}, {1, 1, 1, 1}), sp::Color::white(), 0)
                    .invisible());
}

} // namespace
} // namespace sptest
