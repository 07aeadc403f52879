/*
 * Checks picture copying in two layers. The first tests run a pure pixel function on small arrays
 * and compare the result as strings of letters, so a wrong turn or flip reads directly from the
 * failure. The later ones put the same six letters into a texture of a software renderer and
 * follow a cache of turned copies from frame to frame. There a copy appears only once its shape is
 * asked for in a second frame, so the order of get and endFrame calls is what is being tested.
 */
#include "sdl/PreparedCopies.h"
#include "sdl/CopyShape.h"

#include <gtest/gtest.h>

#include <string>

namespace sp::sdl {
namespace {

// A picture of six texels, one letter each:  a b
//                                            c d
//                                            e f
constexpr std::uint32_t kA = 0xff0000a0u, kB = 0xff0000b0u, kC = 0xff0000c0u, kD = 0xff0000d0u,
                        kE = 0xff0000e0u, kF = 0xff0000f0u;
const Pixels kLetters{2, 3, {kA, kB, kC, kD, kE, kF}};

// Writes a picture as rows of letters, each row closed by a slash. Only the lowest byte picks the
// letter: 0xc0 less 0xa0 is 0x20, over 0x10 gives 2, so 'c'. A texel of 0 shows as a dot, so an
// uncovered one can't pass for a letter.
std::string letters(const Pixels& p) {
    std::string s;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const std::uint32_t v = p.argb[static_cast<std::size_t>(y) * p.width + x];
            s += v == 0 ? '.' : static_cast<char>('a' + ((v & 0xff) - 0xa0) / 0x10);
        }
        s += '/';
    }
    return s;
}

// Takes the whole six-texel picture as source and opens the window to the full turned box, so
// nothing is cut off unless a test narrows it.
CopyShape shapeOf(int width, int height, int turn, int steps, SDL_RendererFlip flip) {
    CopyShape s;
    s.source = {0, 0, 2, 3};
    s.width = width;
    s.height = height;
    s.turn = turn;
    s.steps = steps;
    s.flip = flip;
    const SDL_Point box = turnedBox(width, height, turn, steps);
    s.window = {0, 0, box.x, box.y};
    return s;
}

TEST(CopyShapeTest, TurnsStretchesAndFlipsTexelForTexelOnTheQuarters) {
    struct Case {
        const char* what;
        CopyShape shape;
        std::string want;
    };
    // The quarter turn gives a 3 x 2 box reading eca/fdb; two columns from x = 1 leave ca/db.
    CopyShape windowed = shapeOf(2, 3, 1, 4, SDL_FLIP_NONE);
    windowed.window = {1, 0, 2, 2};
    // An angle is turn over steps, so 32 of 64 is a half turn. The case with both a flip and a
    // turn fixes their order: flipped first it gives ace/bdf, turned first it would give fdb/eca.
    const Case cases[] = {
        {"as it is", shapeOf(2, 3, 0, 4, SDL_FLIP_NONE), "ab/cd/ef/"},
        {"a quarter clockwise", shapeOf(2, 3, 1, 4, SDL_FLIP_NONE), "eca/fdb/"},
        {"a half turn of 64 steps", shapeOf(2, 3, 32, 64, SDL_FLIP_NONE), "fe/dc/ba/"},
        {"three quarters", shapeOf(2, 3, 3, 4, SDL_FLIP_NONE), "bdf/ace/"},
        {"mirrored", shapeOf(2, 3, 0, 4, SDL_FLIP_HORIZONTAL), "ba/dc/fe/"},
        {"flipped, then turned", shapeOf(2, 3, 1, 4, SDL_FLIP_VERTICAL), "ace/bdf/"},
        {"stretched twice", shapeOf(4, 6, 0, 4, SDL_FLIP_NONE), "aabb/aabb/ccdd/ccdd/eeff/eeff/"},
        {"its window only", windowed, "ca/db/"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(letters(transformed(kLetters, c.shape)), c.want) << c.what;
    }
}

TEST(CopyShapeTest, TurnedOffTheQuartersItsCornersAreTransparentAndSmoothedEdgesPartly) {
    const Pixels square{1, 1, {0xff2040ffu}};
    CopyShape s;
    s.source = {0, 0, 1, 1};
    s.width = s.height = 20;
    s.steps = 8;
    s.turn = 1; // 45 degrees
    const SDL_Point box = turnedBox(20, 20, 1, 8);
    // The diagonal of a 20 x 20 square is 28.28, which takes 29 whole pixels.
    EXPECT_EQ(box.x, 29);
    EXPECT_EQ(box.y, 29);
    s.window = {0, 0, box.x, box.y};
    for (const SDL_ScaleMode scale : {SDL_ScaleModeNearest, SDL_ScaleModeLinear}) {
        s.scale = scale;
        const Pixels p = transformed(square, s);
        auto at = [&](int x, int y) { return p.argb[static_cast<std::size_t>(y) * p.width + x]; };
        EXPECT_EQ(at(0, 0), 0u);
        EXPECT_EQ(at(28, 28), 0u);
        EXPECT_EQ(at(14, 14), 0xff2040ffu);
        const std::uint32_t tip = at(14, 0) >> 24;
        EXPECT_TRUE(scale == SDL_ScaleModeNearest ? tip == 255 : tip > 0 && tip < 255)
            << "a tip whole or partly covered: " << tip;
        int partly = 0;
        for (const std::uint32_t v : p.argb) {
            partly += (v >> 24) != 0 && (v >> 24) != 255 ? 1 : 0;
            if (v != 0) {
                // Smoothing may lower the alpha at an edge but must leave the colour bytes alone,
                // not darken them towards the transparent black outside.
                EXPECT_EQ(v & 0xffffffu, 0x2040ffu) << "its colour kept";
            }
        }
        EXPECT_EQ(partly > 0, scale == SDL_ScaleModeLinear);
    }
}

TEST(CopyShapeTest, SmoothedTransparentTexelsLendNoColour) {
    // Opaque blue beside transparent red, stretched: between them blue fades, never purple.
    const Pixels pair{2, 1, {0xff0000ffu, 0x00ff0000u}};
    CopyShape s;
    s.source = {0, 0, 2, 1};
    s.width = 8;
    s.height = 1;
    s.scale = SDL_ScaleModeLinear;
    s.window = {0, 0, 8, 1};
    const Pixels p = transformed(pair, s);
    EXPECT_EQ(p.argb[0], 0xff0000ffu);
    EXPECT_EQ(p.argb[7] >> 24, 0u);
    for (const std::uint32_t v : p.argb) {
        if (v >> 24) {
            EXPECT_EQ(v & 0xffffffu, 0x0000ffu);
        }
    }
}

class PreparedCopiesTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
        m_renderer = SDL_CreateSoftwareRenderer(m_surface);
        ASSERT_NE(m_renderer, nullptr) << SDL_GetError();
        // This surface borrows the array of kLetters, with rows of 8 bytes (two texels of four).
        // Freeing it leaves the array alone, and the texture has its own pixels by then.
        SDL_Surface* letters =
            SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(kLetters.argb.data()), 2,
                                               3, 32, 8, SDL_PIXELFORMAT_ARGB8888);
        m_texture = SDL_CreateTextureFromSurface(m_renderer, letters);
        SDL_FreeSurface(letters);
        ASSERT_NE(m_texture, nullptr) << SDL_GetError();
    }
    // Runs even when an assertion in SetUp failed, hence the null checks. The texture goes before
    // its renderer, which would destroy it too, and the surface last because the renderer draws
    // into it.
    void TearDown() override {
        if (m_texture) {
            SDL_DestroyTexture(m_texture);
        }
        if (m_renderer) {
            SDL_DestroyRenderer(m_renderer);
        }
        SDL_FreeSurface(m_surface);
    }
    CopyShape shape(int turn) const {
        CopyShape s = shapeOf(2, 3, turn, 4, SDL_FLIP_NONE);
        s.texture = m_texture;
        return s;
    }

    SDL_Surface* m_surface = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;
};

TEST_F(PreparedCopiesTest, MakesTheTurnedPictureFromTheTexturesPixels) {
    PreparedCopies copies(m_renderer, 0);
    EXPECT_EQ(copies.get(shape(1)), nullptr) << "asked for once: drawn as it is";
    copies.endFrame();
    SDL_Texture* turned = copies.get(shape(1));
    ASSERT_NE(turned, nullptr) << "asked for again";
    // Without blending the copy's texels replace what the target holds, so the pixels read back
    // are the copy's own.
    SDL_SetTextureBlendMode(turned, SDL_BLENDMODE_NONE);
    const SDL_Rect at{0, 0, 3, 2};
    SDL_RenderCopy(m_renderer, turned, nullptr, &at);
    Pixels shown{3, 2, std::vector<std::uint32_t>(6)};
    ASSERT_EQ(
        SDL_RenderReadPixels(m_renderer, &at, SDL_PIXELFORMAT_ARGB8888, shown.argb.data(), 12), 0);
    EXPECT_EQ(letters(shown), "eca/fdb/");
}

// With a budget of 0 any copy is over it, so only recent use keeps one. Each copy is six texels of
// four bytes, 24 in all, whichever way it is turned.
TEST_F(PreparedCopiesTest, KeepsWhatTheLastTwoFramesUsedAndDropsTheRestOverItsBudget) {
    PreparedCopies copies(m_renderer, 0);
    copies.get(shape(1));
    copies.get(shape(2));
    copies.endFrame();
    SDL_Texture* kept = copies.get(shape(1));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(copies.get(shape(1)), kept) << "the same shape, the same copy";
    EXPECT_NE(copies.get(shape(2)), nullptr);
    copies.endFrame();
    EXPECT_EQ(copies.bytes(), 24u + 24u) << "both drawn by the frame that ended";
    EXPECT_EQ(copies.get(shape(1)), kept);
    copies.endFrame();
    EXPECT_EQ(copies.bytes(), 24u + 24u) << "the half turn still on the screen before";
    // No shape was asked for in this frame. The quarter turn was last used one frame earlier and
    // stays; the half turn was last used two frames earlier and goes.
    copies.endFrame();
    EXPECT_EQ(copies.bytes(), 24u) << "the half turn unused for two frames";
    copies.forget(m_texture);
    EXPECT_EQ(copies.bytes(), 0u);
}

} // namespace
} // namespace sp::sdl
