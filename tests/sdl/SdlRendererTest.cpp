#include "SdlTestScene.h"

#include "scene/Label.h"
#include "scene/ParticleSystem.h"
#include "scene/Sprite.h"
#include "sdl/SdlRenderer.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

namespace sp::sdltest {
namespace {

// One channel off by more than `tolerance` is enough to fail. at() answers {-1, -1, -1} outside
// the shot, which lies within the default 3 of black, so probes for black use == instead.
bool near(Rgb c, Rgb want, int tolerance = 3) {
    return std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance &&
           std::abs(c.b - want.b) <= tolerance;
}

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kRed{255, 0, 0};

// Each case as a headless run's screenshot and as the window draws it, whose pictures may still
// be decoding when drawn.
class SdlRendererTest : public ::testing::TestWithParam<Pictures> {
protected:
    // Without a parent the sprite goes straight into the scene. The node tree owns it, so the
    // pointer should not be used after removeFromParent().
    Sprite* add(const std::string& file, Vec2 at, Node* parent = nullptr) {
        auto* s = (parent ? parent : &t.scene())->addChild(Sprite::create(t.engine(), file));
        s->setPosition(at);
        return s;
    }
    // GoogleTest builds a new fixture for each test, so each starts with its own engine, empty
    // scene and assets directory.
    SdlTestScene t{GetParam()};
};

TEST_P(SdlRendererTest, SpriteShowsItsColourInsideItsBoxOnly) {
    add("red.png", {300, 200}); // 100 x 60
    ASSERT_TRUE(t.shoot());
    // The box runs from (250, 170) to (350, 230). The second probe is two points inside its lower
    // left corner, the last two are five points past its top and right edges.
    EXPECT_EQ(t.at(300, 200), kRed);
    EXPECT_EQ(t.at(252, 172), kRed);
    EXPECT_EQ(t.at(300, 235), kBlack);
    EXPECT_EQ(t.at(355, 200), kBlack);
}

TEST_P(SdlRendererTest, PictureDrawnAtItsSizeKeepsEveryRowAndColumn) {
    // 220 rows: one over 220 is inexact in floats, and a copy a hair short of 220 rows lost one.
    writePng(t.assetsDir() / "card.png", 150, 220, [](int, int) { return 0xffff0000u; });
    add("card.png", {300, 300});
    ASSERT_TRUE(t.shoot());
    // A lost row would cost 150 pixels and a lost column 220. The probes after the count are
    // opposite corners of the box, columns 225 to 374 and rows 190 to 409.
    EXPECT_EQ(t.count(0, 0, 1096, 640, [](Rgb c) { return c == kRed; }), 150 * 220);
    EXPECT_EQ(t.at(225, 190), kRed);
    EXPECT_EQ(t.at(374, 409), kRed);
}

TEST_P(SdlRendererTest, PictureWithoutAlphaShowsEveryPixelAsStored) {
    // Rows of an opaque picture are converted in bands; 46 rows end in a part band.
    auto colour = [](int x, int y) {
        // The largest values are 69 * 3 = 207, 45 * 5 = 225 and 69 + 45 = 114, so no channel
        // spills into the next. Neighbouring pixels differ, which makes a shifted row or column
        // visible.
        return static_cast<std::uint32_t>(0xff000000u | (x * 3) << 16 | (y * 5) << 8 | (x + y));
    };
    const std::filesystem::path rgba = t.assetsDir() / "rgba.png";
    writePng(rgba, 70, 46, colour);
    // writePng stores alpha, so the picture is converted to 24 bits and saved again; the reload
    // below proves that the new file has none.
    SDL_Surface* loaded = IMG_Load(rgba.c_str());
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
    IMG_SavePNG(rgb, (t.assetsDir() / "rgb.png").c_str());
    SDL_FreeSurface(rgb);
    SDL_FreeSurface(loaded);
    SDL_Surface* reloaded = IMG_Load((t.assetsDir() / "rgb.png").c_str());
    ASSERT_NE(reloaded, nullptr);
    EXPECT_FALSE(SDL_ISPIXELFORMAT_ALPHA(reloaded->format->format));
    SDL_FreeSurface(reloaded);
    add("rgb.png", {300, 300}); // image pixels from (265, 323) down, in design points
    ASSERT_TRUE(t.shoot());
    int differing = 0;
    for (int y = 0; y < 46; ++y) {
        for (int x = 0; x < 70; ++x) {
            const std::uint32_t c = colour(x, y);
            const Rgb want{static_cast<int>(c >> 16 & 0xff), static_cast<int>(c >> 8 & 0xff),
                           static_cast<int>(c & 0xff)};
            // Image row 0 is the top one, design row 322, hence the minus. The half point aims at
            // a pixel's middle: for image row 1, at() cuts 321.5 to 321.
            differing += t.at(265.5f + x, 322.5f - y) == want ? 0 : 1;
        }
    }
    EXPECT_EQ(differing, 0);
}

TEST_P(SdlRendererTest, DesignAreaKeepsItsShapeCentredAndBackgroundsFillTheMargins) {
    // A background storing scenery 40 points beyond its box on the left and right (blue inside
    // its box, green beyond) and none above or below: its top edge is mostly yellow and its
    // bottom edge mostly magenta; their mean colours fill the margins it does not reach.
    std::ofstream(t.assetsDir() / "trim.txt", std::ios::app) << "bg.png 1096 640 -40 0 1176 640\n";
    writePng(t.assetsDir() / "bg.png", 1176, 640, [](int x, int y) {
        if (x < 40 || x >= 1136) {
            return 0xff00ff00u;
        }
        return y == 0 ? 0xffffff00u : y == 639 ? 0xffff00ffu : 0xff0000ffu;
    });
    add("bg.png", {548, 320});
    add("red.png", {300, 200}); // 100 x 60: (250, 170)-(350, 230) in design points
    struct Case {
        int w, h;
        float scale, left, top; // the design rectangle in output pixels
    };
    const Case cases[] = {
        {2192, 320, 0.5f, 822, 0}, // much wider than the design: beyond the scenery too
        {1096, 822, 1.0f, 0, 91},  // 4:3
        {1280, 640, 1.0f, 92, 0},  // 2:1
        {2192, 1280, 2.0f, 0, 0},  // the design's own shape
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* sdlRenderer = SDL_CreateSoftwareRenderer(surface);
        {
            sdl::SdlRenderer renderer(sdlRenderer, t.engine().assets(), t.engine().log(),
                                      {.designSize = {1096, 640}, .present = false, .smooth = {}});
            t.engine().director().draw(renderer);
        }
        auto pixel = [&](float x, float y) {
            const int px = std::clamp(static_cast<int>(x), 0, c.w - 1);
            const int py = std::clamp(static_cast<int>(y), 0, c.h - 1);
            const auto* row = reinterpret_cast<const std::uint32_t*>(
                static_cast<const std::uint8_t*>(surface->pixels) + py * surface->pitch);
            return row[px] & 0xffffffu;
        };
        // A design point to the output, y up.
        auto at = [&](float x, float y) {
            return pixel(c.left + x * c.scale, c.top + (640 - y) * c.scale);
        };
        // The red card keeps its shape: as wide as tall times 100 / 60, at every scale.
        EXPECT_EQ(at(252, 200), 0xff0000u);
        EXPECT_EQ(at(348, 200), 0xff0000u);
        EXPECT_EQ(at(300, 172), 0xff0000u);
        EXPECT_EQ(at(300, 228), 0xff0000u);
        EXPECT_EQ(at(246, 200), 0x0000ffu);
        EXPECT_EQ(at(354, 200), 0x0000ffu);
        EXPECT_EQ(at(300, 166), 0x0000ffu);
        EXPECT_EQ(at(300, 234), 0x0000ffu);
        // No black anywhere: the scenery beyond the box, then the edge colours.
        for (float fx : {0.0f, 0.5f, 1.0f}) {
            for (float fy : {0.0f, 0.5f, 1.0f}) {
                EXPECT_NE(pixel(fx * (c.w - 1), fy * (c.h - 1)), 0u) << fx << ", " << fy;
            }
        }
        if (c.left > 40 * c.scale) {
            EXPECT_EQ(at(-20, 320), 0x00ff00u) << "the scenery beyond the box";
            EXPECT_EQ(pixel(1, c.h / 2.0f), 0x00ff00u) << "the left edge's colour beyond it";
        }
        if (c.top > 0) {
            const std::uint32_t above = pixel(c.w / 2.0f, 1), below = pixel(c.w / 2.0f, c.h - 2.0f);
            EXPECT_TRUE((above >> 16) > 0xe0 && (above >> 8 & 0xff) > 0xe0) << std::hex << above;
            EXPECT_TRUE((below >> 16) > 0xe0 && (below & 0xff) > 0xe0) << std::hex << below;
        }
        SDL_DestroyRenderer(sdlRenderer);
        SDL_FreeSurface(surface);
    }
}

TEST_P(SdlRendererTest, KeepsPicturesAndTextsUntilReleasedOrUnused) {
    add("red.png", {300, 200});
    add("red.png", {600, 200});
    auto* label = t.scene().addChild(
        Label::create(t.engine(), {.text = "7", .font = "Arial", .size = 30, .color = {}}));
    label->setPosition({500, 500});
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, 1096, 640, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdlRenderer = SDL_CreateSoftwareRenderer(surface);
    {
        sdl::SdlRenderer renderer(sdlRenderer, t.engine().assets(), t.engine().log(),
                                  {.designSize = {1096, 640}, .present = false, .smooth = {}});
        // Drawing the same scene again must not add entries: one picture stays cached although two
        // sprites use it and three frames are drawn.
        for (int i = 0; i < 3; ++i) {
            t.engine().director().draw(renderer);
        }
        EXPECT_EQ(renderer.decodedPictures(), 1u);
        EXPECT_EQ(renderer.cachedTexts(), 1u);
        renderer.releaseTexture("red.png");
        EXPECT_EQ(renderer.decodedPictures(), 0u);
        // A text no longer drawn goes after a couple of seconds.
        label->setVisible(false);
        // 150 draws are 2.5 seconds at 60 frames a second. The director is not ticked, so game
        // time stands still while the text ages.
        for (int i = 0; i < 150; ++i) {
            t.engine().director().draw(renderer);
        }
        EXPECT_EQ(renderer.cachedTexts(), 0u);
    }
    SDL_DestroyRenderer(sdlRenderer);
    SDL_FreeSurface(surface);
}

TEST_P(SdlRendererTest, TintMultipliesAndOpacityBlends) {
    // A tint scales each channel by its share of 255, so white's green becomes 128. Opacity 128
    // mixes about half of the red with the black behind it; near() allows for rounding.
    add("white.png", {100, 100})->setColor({255, 128, 0});
    add("red.png", {400, 400})->setOpacity(128);
    ASSERT_TRUE(t.shoot());
    EXPECT_TRUE(near(t.at(100, 100), {255, 128, 0}));
    EXPECT_TRUE(near(t.at(400, 400), {128, 0, 0}));
}

TEST_P(SdlRendererTest, HiddenSpriteAndItsChildrenAreNotDrawn) {
    Sprite* hidden = add("red.png", {300, 300});
    // White on a red parent, so it would show if drawing skipped the hidden sprite but still
    // visited its children.
    add("white.png", {50, 30}, hidden); // child at the parent's centre
    hidden->setVisible(false);
    ASSERT_TRUE(t.shoot());
    EXPECT_EQ(t.count(0, 0, 1096, 640, [](Rgb c) { return !(c == kBlack); }), 0);
}

TEST_P(SdlRendererTest, TurnedSpriteCoversItsTurnedBox) {
    // Turned about its centre it covers (528, 220) to (568, 420). The probe at x = 640 lies inside
    // the unturned box, which reaches to 648, so a lost rotation shows there.
    add("bar.png", {548, 320})->setRotation(90); // 200 x 40, standing up
    ASSERT_TRUE(t.shoot());
    EXPECT_EQ(t.at(548, 410), kRed);
    EXPECT_EQ(t.at(548, 230), kRed);
    EXPECT_EQ(t.at(640, 320), kBlack);
}

TEST_P(SdlRendererTest, ShearedSpriteIsTintedOnce) {
    // A turned child of an unevenly scaled parent is no longer a rectangle.
    auto* parent = t.scene().addChild(std::make_unique<Node>(t.engine()));
    // Only x is doubled, so the child's centre lands at 300 * 2 = 600 while its y stays 320.
    parent->setScaleX(2);
    Sprite* s = add("white.png", {300, 320}, parent);
    // The 50 x 50 square becomes a diamond reaching 35.4 points from its centre, and 70.7 sideways
    // once the parent stretches it. So (600, 360), 40 points above the centre, is outside, and
    // (640, 320), 40 points to the right, is inside.
    s->setRotation(45);
    s->setColor({0, 128, 255});
    ASSERT_TRUE(t.shoot());
    // Tinted twice, the green would be 128 * 128 / 255 = 64, far outside the tolerance.
    EXPECT_TRUE(near(t.at(600, 320), {0, 128, 255}));
    EXPECT_EQ(t.at(600, 360), kBlack);
    EXPECT_EQ(t.at(640, 320).b, 255); // stretched across by the parent
}

TEST_P(SdlRendererTest, MostlyTransparentPictureDrawsItsVisiblePartInPlace) {
    add("overlay.png", {548, 320});
    ASSERT_TRUE(t.shoot());
    // Green square at image pixels (100..140, 200..240) from the top left.
    EXPECT_EQ(t.at(120, 640 - 220), (Rgb{0, 255, 0}));
    // Design row 640 - 201 = 439 is image row 640 - 1 - 439 = 200, the first green one. The count
    // at the end also rules out green elsewhere.
    EXPECT_EQ(t.at(101, 640 - 201), (Rgb{0, 255, 0}));
    EXPECT_EQ(t.at(95, 640 - 220), kBlack);
    EXPECT_EQ(t.at(120, 640 - 245), kBlack);
    EXPECT_EQ(t.count(0, 0, 1096, 640, [](Rgb c) { return c.g == 255; }), 40 * 40);
}

TEST_P(SdlRendererTest, TrimmedPictureDrawsTheSamePixelsAsTheWholeOne) {
    struct Case {
        float rotation, scale;
        Vec2 at;
    };
    const Case cases[] = {{0, 1, {300, 300}},
                          {0, 1.7f, {548.3f, 320.6f}},
                          {30, 1, {600, 300}},
                          {-70, 0.6f, {200.5f, 500.2f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rotation " << c.rotation << ", scale " << c.scale);
        std::vector<Rgb> shots[2];
        Rect boxes[2];
        // 0 draws the whole picture and 1 the trimmed one, with the same settings. Each is removed
        // after its shot so that the next frame holds one shape only.
        for (int i : {0, 1}) {
            Sprite* s = add(i == 0 ? "shape.png" : "shape_trimmed.png", c.at);
            s->setRotation(c.rotation);
            s->setScale(c.scale);
            // The trimmed file is 62 x 42, yet it must report the full 200 x 120 from trim.txt, or
            // its position and bounding box would differ from the whole picture's.
            EXPECT_EQ(s->contentSize(), (Size{200, 120}));
            boxes[i] = s->boundingBox();
            ASSERT_TRUE(t.shoot());
            for (int y = 0; y < 640; ++y) {
                for (int x = 0; x < 1096; ++x) {
                    // Filled from the bottom row up, so index p stands for x = p % 1096 and y = p
                    // / 1096 in design points.
                    shots[i].push_back(t.at(static_cast<float>(x), static_cast<float>(y)));
                }
            }
            s->removeFromParent();
        }
        EXPECT_EQ(boxes[0], boxes[1]);
        // SDL's software renderer places a copy on whole pixels, so a part drawn stretched or
        // turned may sit up to a pixel off the whole picture's: the same pixels, give or take
        // its rim, in the same place.
        struct Drawn {
            int count = 0, left = 1096, right = 0, bottom = 640, top = 0;
            long r = 0, g = 0, b = 0;
        } drawn[2];
        int differing = 0;
        for (std::size_t p = 0; p < shots[0].size(); ++p) {
            differing += near(shots[0][p], shots[1][p], 2) ? 0 : 1;
            for (int i : {0, 1}) {
                const Rgb px = shots[i][p];
                if (std::max({px.r, px.g, px.b}) <= 24) {
                    continue; // black, or the faintest rim
                }
                Drawn& d = drawn[i];
                const int x = static_cast<int>(p % 1096), y = static_cast<int>(p / 1096);
                // The channel sums notice a change of shading that the pixel count and the bounds
                // would miss.
                d.count++, d.r += px.r, d.g += px.g, d.b += px.b;
                d.left = std::min(d.left, x), d.right = std::max(d.right, x);
                d.bottom = std::min(d.bottom, y), d.top = std::max(d.top, y);
            }
        }
        // Two empty frames would pass the comparisons below. The smallest case, at scale 0.6,
        // still draws an ellipse of about pi * 30 * 20 * 0.36 = 679 pixels.
        ASSERT_GT(drawn[0].count, 500);
        if (c.rotation == 0 && c.scale == 1) {
            EXPECT_EQ(differing, 0);
        }
        auto close = [](double a, double b) { return std::abs(a - b) <= 0.03 * std::abs(a); };
        EXPECT_TRUE(close(drawn[0].count, drawn[1].count));
        EXPECT_TRUE(close(drawn[0].r, drawn[1].r));
        EXPECT_TRUE(close(drawn[0].g, drawn[1].g));
        EXPECT_TRUE(close(drawn[0].b, drawn[1].b));
        EXPECT_LE(std::abs(drawn[0].left - drawn[1].left), 1);
        EXPECT_LE(std::abs(drawn[0].right - drawn[1].right), 1);
        EXPECT_LE(std::abs(drawn[0].bottom - drawn[1].bottom), 1);
        EXPECT_LE(std::abs(drawn[0].top - drawn[1].top), 1);
    }
}

TEST_P(SdlRendererTest, OneColourStoredAsOnePixelFillsItsPartAsTheWholePictureDoes) {
    // A 400 x 300 picture, transparent but for a part (100, 50)-(340, 230) of one colour, drawn
    // whole and as the asset build stores it: one pixel stretched over the part. Both over a
    // backdrop of every colour, so a blend that is off shows.
    constexpr std::uint32_t kColour = 0xff1478c8u;
    writePng(t.assetsDir() / "backdrop.png", 1096, 640, [](int x, int y) {
        return 0xff000000u | static_cast<std::uint32_t>(x * 255 / 1096) << 16 |
               static_cast<std::uint32_t>(y * 255 / 640) << 8 | 0x60u;
    });
    writePng(t.assetsDir() / "shade.png", 400, 300,
             [](int x, int y) { return x >= 100 && x < 340 && y >= 50 && y < 230 ? kColour : 0u; });
    writePng(t.assetsDir() / "shade_pixel.png", 1, 1, [](int, int) { return kColour; });
    // Appended, because trim.txt already holds the entry for shape_trimmed.png. The numbers are
    // the whole size, the part's left and top, and the part's size, which a 1 x 1 file cannot tell
    // by itself.
    std::ofstream(t.assetsDir() / "trim.txt", std::ios::app)
        << "shade_pixel.png 400 300 100 50 240 180\n";
    add("backdrop.png", {548, 320});
    ASSERT_TRUE(t.shoot());
    // Kept from before the part is drawn, to tell later which pixels the sprite changed.
    std::vector<Rgb> backdrop;
    for (int y = 0; y < 640; ++y) {
        for (int x = 0; x < 1096; ++x) {
            backdrop.push_back(t.at(static_cast<float>(x), static_cast<float>(y)));
        }
    }
    struct Case {
        std::uint8_t opacity;
        float rotation;
        Vec2 scale;
    };
    const Case cases[] = {{255, 0, {1, 1}},        {200, 0, {1, 1}},  {200, 0, {-1, 1}},
                          {200, 0, {1.5f, 0.75f}}, {255, 30, {1, 1}}, {200, -70, {0.6f, 0.6f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "opacity " << int(c.opacity) << ", rotation " << c.rotation << ", scale "
                     << c.scale.x << " " << c.scale.y);
        std::vector<Rgb> shots[2];
        for (int i : {0, 1}) {
            // The box spans (300, 150) to (700, 450), so unscaled and unturned the part starts at
            // column 300 + 100 and its top edge is at 450 - 50 = 400.
            Sprite* s = add(i == 0 ? "shade.png" : "shade_pixel.png", {500, 300});
            EXPECT_EQ(s->contentSize(), (Size{400, 300}));
            s->setOpacity(c.opacity);
            s->setRotation(c.rotation);
            s->setScaleX(c.scale.x);
            s->setScaleY(c.scale.y);
            ASSERT_TRUE(t.shoot());
            for (int y = 0; y < 640; ++y) {
                for (int x = 0; x < 1096; ++x) {
                    shots[i].push_back(t.at(static_cast<float>(x), static_cast<float>(y)));
                }
            }
            s->removeFromParent();
        }
        int differing = 0, changed = 0;
        for (std::size_t p = 0; p < shots[0].size(); ++p) {
            differing += near(shots[0][p], shots[1][p], 1) ? 0 : 1;
            // The backdrop's blue is 96 everywhere and the part's is 200, so even at opacity 200 a
            // covered pixel gets about 96 + 104 * 200 / 255 = 178 and counts as changed.
            changed += shots[1][p] == backdrop[p] ? 0 : 1;
        }
        if (c.rotation == 0 && c.scale.x * c.scale.y == 1) {
            // Upright at its size: exactly the part's pixels, as the whole picture shows them.
            EXPECT_EQ(differing, 0);
            EXPECT_EQ(changed, 240 * 180);
            // The part's pixels: columns 400-639 (mirrored 360-599), rows 220-399 (y up).
            const int left = c.scale.x > 0 ? 400 : 360;
            auto shot = [&](int x, int y) {
                return shots[1][static_cast<std::size_t>(y) * 1096 + x];
            };
            auto under = [&](int x, int y) {
                return backdrop[static_cast<std::size_t>(y) * 1096 + x];
            };
            // The count would also fit a part of the right size in the wrong place; the four
            // corners pin it down. Only at full opacity is the colour known without the backdrop.
            for (const auto& [x, y] :
                 {std::pair{left, 220}, {left + 239, 220}, {left, 399}, {left + 239, 399}}) {
                SCOPED_TRACE(testing::Message() << x << ", " << y);
                EXPECT_NE(shot(x, y), under(x, y));
                if (c.opacity == 255) {
                    EXPECT_EQ(shot(x, y), (Rgb{0x14, 0x78, 0xc8}));
                }
            }
        } else {
            // Stretched or turned: SDL places either on whole pixels and samples the whole
            // picture's edge nearest, so a band of two pixels along the rim may differ.
            const double rim = 2 * (240 * std::fabs(c.scale.x) + 180 * std::fabs(c.scale.y));
            EXPECT_LE(differing, 2 * rim);
            EXPECT_NEAR(changed, 240 * 180 * std::fabs(c.scale.x * c.scale.y), rim);
        }
    }
}

TEST_P(SdlRendererTest, APanelStoredAsItsBoardOverAFillOfItsDimDrawsAsTheWholePanel) {
    // A 400 x 300 panel: black at 0.45 all over, a board (100, 50)-(340, 230) of two colours on
    // it; drawn whole, and as the asset build stores it: the board with a pixel of the dim
    // around it, the dim filled around that. Over a backdrop of every colour, at places between
    // pixels and stretched, so a gap or an overlap of the fill shows.
    constexpr std::uint32_t kDim = 0x73000000u;
    auto panel = [](int x, int y) {
        const bool board = x >= 100 && x < 340 && y >= 50 && y < 230;
        return !board ? kDim : x < 200 ? 0xffc88b55u : 0xc0fde9c9u;
    };
    writePng(t.assetsDir() / "backdrop.png", 1096, 640, [](int x, int y) {
        return 0xff000000u | static_cast<std::uint32_t>(x * 255 / 1096) << 16 |
               static_cast<std::uint32_t>(y * 255 / 640) << 8 | 0x60u;
    });
    writePng(t.assetsDir() / "panel.png", 400, 300, panel);
    writePng(t.assetsDir() / "panel_board.png", 242, 182,
             [&](int x, int y) { return panel(x + 99, y + 49); });
    std::ofstream(t.assetsDir() / "trim.txt", std::ios::app)
        << "panel_board.png 400 300 99 49 242 182 #00000073 0 0 400 300\n";
    add("backdrop.png", {548, 320});
    struct Case {
        std::uint8_t opacity;
        Vec2 at;
        float scale;
    };
    const Case cases[] = {{255, {500, 300}, 1},
                          {200, {500.5f, 299.6f}, 1},
                          {255, {500.3f, 300.7f}, 1},
                          {255, {500.4f, 300.2f}, 1.13f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "opacity " << int(c.opacity) << " at " << c.at.x << ", "
                                        << c.at.y << ", scale " << c.scale);
        std::vector<Rgb> shots[2];
        for (int i : {0, 1}) {
            Sprite* s = add(i == 0 ? "panel.png" : "panel_board.png", c.at);
            EXPECT_EQ(s->contentSize(), (Size{400, 300}));
            s->setOpacity(c.opacity);
            s->setScale(c.scale);
            ASSERT_TRUE(t.shoot());
            for (int y = 0; y < 640; ++y) {
                for (int x = 0; x < 1096; ++x) {
                    shots[i].push_back(t.at(static_cast<float>(x), static_cast<float>(y)));
                }
            }
            s->removeFromParent();
        }
        // The board's pixels, with a pixel of the dim and one more around them (y up).
        const float left = c.at.x - 200 * c.scale, top = c.at.y + 150 * c.scale;
        const Rect board{{left + 98 * c.scale - 1, top - 232 * c.scale - 1},
                         {244 * c.scale + 2, 184 * c.scale + 2}};
        int differing = 0, aroundBoard = 0;
        for (std::size_t p = 0; p < shots[0].size(); ++p) {
            // A fill blends a unit off the same colour copied, at most.
            if (!near(shots[0][p], shots[1][p], 1)) {
                ++differing;
                const Vec2 at{static_cast<float>(p % 1096), static_cast<float>(p / 1096)};
                aroundBoard += board.contains(at) ? 0 : 1;
            }
        }
        EXPECT_EQ(aroundBoard, 0) << "the fill meets the board with no gap and no overlap";
        if (c.scale == 1) {
            EXPECT_EQ(differing, 0);
        } // stretched, the board is sampled from its own corner: it may shift by a pixel
    }
}

TEST_P(SdlRendererTest, MissingAndUndecodablePicturesShowAMagentaPlaceholder) {
    add("nowhere.png", {200, 200});
    add("broken.png", {600, 200})->setScale(8);
    ASSERT_TRUE(t.shoot());
    auto magenta = [](Rgb c) { return c.g == 0 && c.r >= 128 && c.r == c.b; };
    EXPECT_TRUE(magenta(t.at(200, 200)));
    EXPECT_TRUE(magenta(t.at(600, 200)));
    // The broken picture keeps its own size (8 x 8, scaled by 8).
    EXPECT_TRUE(magenta(t.at(600 + 30, 200)));
    // Half of 8 * 8 = 64 is 32, so the edge lies between the probes at 30 and 34.
    EXPECT_EQ(t.at(600 + 34, 200), kBlack);
    const std::string log = t.events();
    EXPECT_NE(log.find("nowhere.png"), std::string::npos);
    EXPECT_NE(log.find("broken.png"), std::string::npos);
}

TEST_P(SdlRendererTest, LabelDrawsItsColourInsideItsBox) {
    auto* label = t.scene().addChild(Label::create(
        t.engine(), {.text = "Sugarplum", .font = "Arial", .size = 48, .color = {255, 0, 0}}));
    label->setPosition({548, 320});
    const Rect box = label->boundingBox();
    ASSERT_GT(box.size.width, 150);
    ASSERT_GT(box.size.height, 40);
    ASSERT_TRUE(t.shoot());
    // Smoothed glyph edges over black are darker reds, so the threshold counts mainly the bodies
    // of the strokes.
    auto reddish = [](Rgb c) { return c.r > 128 && c.g == 0 && c.b == 0; };
    EXPECT_GT(t.count(box.left(), box.bottom(), box.size.width, box.size.height, reddish), 400);
    const int everywhere = t.count(0, 0, 1096, 640, [](Rgb c) { return !(c == kBlack); });
    // One point of margin on each side, since the box can have fractional edges and count() cuts
    // them to whole pixels.
    const int inside = t.count(box.left() - 1, box.bottom() - 1, box.size.width + 2,
                               box.size.height + 2, [](Rgb c) { return !(c == kBlack); });
    EXPECT_EQ(everywhere, inside);
}

TEST_P(SdlRendererTest, FadeIsBlackAtItsMidpoint) {
    add("white.png", {548, 320});
    auto next = Scene::create(t.engine());
    next->addChild(Sprite::create(t.engine(), "red.png"))->setPosition({548, 320});
    // The second is split between fading out and fading in. A tick is 1/60 s, so 15 ticks are half
    // of the fade out and leave white at about 128; 30 reach the black middle and 60 the end.
    t.engine().director().replaceScene(std::move(next), 1.0);
    for (int i = 0; i < 15; ++i) {
        t.engine().director().tick();
    }
    ASSERT_TRUE(t.shoot());
    EXPECT_TRUE(near(t.at(548, 320), {128, 128, 128}, 6)); // the old scene, half dark
    for (int i = 0; i < 15; ++i) {
        t.engine().director().tick();
    }
    ASSERT_TRUE(t.shoot());
    EXPECT_EQ(t.count(0, 0, 1096, 640, [](Rgb c) { return !(c == kBlack); }), 0);
    for (int i = 0; i < 30; ++i) {
        t.engine().director().tick();
    }
    ASSERT_TRUE(t.shoot());
    EXPECT_EQ(t.at(548, 320), kRed);
}

TEST_P(SdlRendererTest, ParticlesWithoutPictureAreColouredDotsUprightOrTurned) {
    for (const int turn : {0, 45, 100}) {
        SCOPED_TRACE(turn);
        const std::string name = "p_test" + std::to_string(turn) + ".plist";
        std::ofstream(t.assetsDir() / name) << R"(<?xml version="1.0"?>
<plist version="1.0"><dict>
<key>maxParticles</key><integer>5</integer>
<key>emissionRate</key><real>60</real>
<key>particleLifespan</key><real>10</real>
<key>speed</key><real>0</real>
<key>startParticleSize</key><real>20</real>
<key>rotationStart</key><real>)" << turn << R"(</real><key>rotationEnd</key><real>)"
                                            << turn << R"(</real>
<key>startColorRed</key><real>0</real><key>startColorGreen</key><real>0</real>
<key>startColorBlue</key><real>1</real><key>startColorAlpha</key><real>1</real>
<key>finishColorRed</key><real>0</real><key>finishColorGreen</key><real>0</real>
<key>finishColorBlue</key><real>1</real><key>finishColorAlpha</key><real>1</real>
</dict></plist>)";
        auto* particles = t.scene().addChild(ParticleSystem::create(t.engine(), name));
        particles->setPosition({700, 500});
        particles->resetSystem();
        for (int i = 0; i < 3; ++i) {
            t.engine().director().tick();
        }
        ASSERT_FALSE(particles->particles().empty());
        ASSERT_TRUE(t.shoot());
        EXPECT_EQ(t.at(700, 500), (Rgb{0, 0, 255}));
        EXPECT_EQ(t.at(700, 515), kBlack);
        EXPECT_EQ(t.at(712, 512), kBlack);
        particles->removeFromParent();
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, SdlRendererTest,
                         ::testing::Values(Pictures::Screenshot, Pictures::WindowLoader),
                         [](const auto& info) {
                             // GoogleTest needs a different name for each value, so a further way
                             // of loading pictures needs its own case here.
                             return info.param == Pictures::Screenshot ? "Screenshot"
                                                                       : "WindowLoader";
                         });

} // namespace
} // namespace sp::sdltest
