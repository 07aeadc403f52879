/*
 * Checks what the engine makes of missing, misnamed, trimmed and malformed assets, judged by
 * sprite sizes, texture fields, loader requests and log entries. A TestEngine stands for one run:
 * t.images.sizes says which pictures the loader has and how large they are, and t.events("log")
 * returns what was logged. The trimming tests write a trim.txt into a temporary folder and then
 * build the engine on that folder, with a new engine for each table row so that textures and logs
 * do not carry over.
 */
#include "engine/support/TestEngine.h"

#include "scene/Label.h"
#include "scene/ParticleSystem.h"
#include "scene/Sprite.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace sptest {
namespace {

TEST(AssetTest, AMissingPictureIsLoggedByNameAndShownAsAPlaceholderOfItsSize) {
    TestEngine t;
    auto sprite = sp::Sprite::create(t.engine, "nowhere.png");
    ASSERT_TRUE(sprite->texture());
    EXPECT_TRUE(sprite->texture()->placeholder);
    EXPECT_EQ(sprite->imageName(), "nowhere.png");
    EXPECT_EQ(sprite->contentSize(), sp::TextureCache::kPlaceholderSize);
    const auto logs = t.events("log");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0]["priority"].str(), "error");
    EXPECT_NE(logs[0]["text"].str().find("nowhere.png"), std::string::npos);

    // The picture is looked for once; later sprites share the placeholder quietly.
    auto again = sp::Sprite::create(t.engine, "nowhere.png");
    EXPECT_EQ(again->texture(), sprite->texture());
    EXPECT_EQ(t.images.requested, (std::vector<std::string>{"assets/nowhere.png"}));
    EXPECT_EQ(t.events("log").size(), 1u);
}

TEST(AssetTest, NamesLeavingTheAssetsDirectoryAreRefusedAndLogged) {
    // The names cover a step up, an absolute path, a path that enters a folder and then climbs out
    // past its parent, and a/.., which ends at the assets directory itself instead of a file in
    // it.
    const char* refused[] = {"../secret.png", "/etc/passwd", "a/../../b.png", "a/..", "", ".."};
    for (const char* name : refused) {
        SCOPED_TRACE(name);
        TestEngine t;
        // The loader is given a size for this very name, so the placeholder below comes from the
        // refusal and not from an absent picture.
        t.images.sizes[name] = {1, 1};
        auto sprite = sp::Sprite::create(t.engine, name);
        EXPECT_TRUE(sprite->texture()->placeholder);
        EXPECT_TRUE(t.images.requested.empty()) << "the loader is never asked";
        const auto logs = t.events("log");
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_EQ(logs[0]["priority"].str(), "error");
        EXPECT_NE(logs[0]["text"].str().find(std::string("\"") + name + "\""), std::string::npos);
        EXPECT_FALSE(t.engine.assets().resolve(name));
    }
    TestEngine t;
    // Two dots inside a longer file name are not a step up, and a leading ./ is accepted and kept
    // as written.
    EXPECT_EQ(t.engine.assets().resolve("sub/dir/pic..png"), "assets/sub/dir/pic..png");
    EXPECT_EQ(t.engine.assets().resolve("./a.png"), "assets/./a.png");
}

TEST(AssetTest, MissingFontsAndEffectsNeverCrash) {
    TestEngine t;
    auto* layer = t.runLayer();
    auto* label = layer->addChild(sp::Label::create(t.engine, {"Hi", "Arial", 20, {}}));
    EXPECT_EQ(label->fontPath(), "assets/Arial.ttf");
    // The expected width is 0.55 of the font size for each letter: 0.55 * 20 * 2 = 22 for "Hi".
    EXPECT_FLOAT_EQ(label->contentSize().width, 0.55f * 20 * 2);
    auto* effect = layer->addChild(sp::ParticleSystem::create(t.engine, "missing.plist"));
    effect->resetSystem();
    t.frames(10);
    EXPECT_FALSE(effect->isActive());
    EXPECT_TRUE(effect->particles().empty());
    const auto logs = t.events("log");
    ASSERT_FALSE(logs.empty());
    EXPECT_NE(logs[0]["text"].str().find("missing.plist"), std::string::npos);
}

TEST(AssetTest, ATrimmedPictureKeepsTheWholePicturesSizeAnchorAndBox) {
    std::string dir = (std::filesystem::temp_directory_path() / "sp-trim-XXXXXX").string();
    // mkdtemp replaces the X's in place, so from here on dir holds the real folder name.
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    std::ofstream(dir + "/trim.txt") << "# name w h left top\n"
                                        "overlay.png 1096 640 100 200\n"
                                        "stale.png 100 100 90 0\n"
                                        "bad.png 10 ten 0 0\n";
    {
        // The inner block ends the engine before its folder is removed.
        TestEngine t(dir);
        t.images.sizes = {{"overlay.png", {40, 30}},
                          {"plain.png", {50, 20}},
                          {"stale.png", {20, 20}},
                          {"bad.png", {8, 8}}};
        auto* layer = t.runLayer();
        auto* overlay = layer->addChild(sp::Sprite::create(t.engine, "overlay.png"));
        overlay->setPosition({548, 320});
        const sp::Texture& tex = *overlay->texture();
        EXPECT_EQ(overlay->contentSize(), (sp::Size{1096, 640}));
        EXPECT_EQ(overlay->anchor(), (sp::Vec2{0.5f, 0.5f}));
        EXPECT_EQ(overlay->boundingBox(), (sp::Rect{{0, 0}, {1096, 640}}));
        EXPECT_EQ(tex.storedOffset, (sp::Vec2{100, 200}));
        EXPECT_EQ(tex.storedSize, (sp::Size{40, 30}));

        // Not in the manifest, or placed where it does not fit: the picture as stored.
        for (const char* name : {"plain.png", "stale.png", "bad.png"}) {
            SCOPED_TRACE(name);
            auto s = sp::Sprite::create(t.engine, name);
            EXPECT_EQ(s->contentSize(), t.images.sizes[name]);
            EXPECT_EQ(s->texture()->storedOffset, (sp::Vec2{0, 0}));
            EXPECT_EQ(s->texture()->storedSize, t.images.sizes[name]);
        }
        const auto logs = t.events("log");
        // One entry is for the malformed manifest line and one for the picture that does not fit;
        // plain.png, which has no line, is not an error.
        ASSERT_EQ(logs.size(), 2u);
        EXPECT_NE(logs[0]["text"].str().find("trim.txt:4"), std::string::npos);
        EXPECT_NE(logs[1]["text"].str().find("stale.png"), std::string::npos);
    }
    std::filesystem::remove_all(dir);
}

TEST(AssetTest, APictureOfOneColourStoredAsOnePixelIsStretchedOverThePartItsLineNames) {
    struct Case {
        const char* line;
        sp::Size file;
        bool placed; // otherwise logged and shown as the file is
        sp::Size full;
        sp::Vec2 offset;
        sp::Size stored;
    };
    // The accepted rows include a part that ends exactly at the box, 100 + 300 = 400, and one that
    // ends a point beyond it, 100 + 301 = 401. The refused rows sit just past the limits: a part
    // at -240 with width 240 ends at 0 and one at 400 starts on the right edge, so neither
    // overlaps the box. A line of four numbers has no stored size, and there even an offset of -1
    // is refused. One row has the letter O in place of a zero.
    const Case cases[] = {
        {"a.png 1096 640 0 0 1096 640", {1, 1}, true, {1096, 640}, {0, 0}, {1096, 640}},
        {"a.png 400 300 100 50 240 180", {1, 1}, true, {400, 300}, {100, 50}, {240, 180}},
        {"a.png 400 300 100 50 300 250", {1, 1}, true, {400, 300}, {100, 50}, {300, 250}},
        // The stored size given as the file's own: as a line of five values.
        {"a.png 400 300 100 50 240 180", {240, 180}, true, {400, 300}, {100, 50}, {240, 180}},
        {"a.png 400 300 100 50 240 180 ", {1, 1}, true, {400, 300}, {100, 50}, {240, 180}},
        // With its stored size given, a part may reach beyond the box: the scenery a
        // background keeps around it for screens of other shapes.
        {"a.png 400 300 100 50 301 180", {1, 1}, true, {400, 300}, {100, 50}, {301, 180}},
        {"a.png 1096 640 -92 -91 1280 822",
         {1280, 822},
         true,
         {1096, 640},
         {-92, -91},
         {1280, 822}},
        {"a.png 1096 640 -92 300 1280 431",
         {1280, 431},
         true,
         {1096, 640},
         {-92, 300},
         {1280, 431}},
        // Malformed: a size alone, a part that misses the box, a cut part outside it, empty,
        // more values, not a number.
        {"a.png 400 300 100 50 240", {1, 1}, false, {}, {}, {}},
        {"a.png 400 300 -240 50 240 180", {1, 1}, false, {}, {}, {}},
        {"a.png 400 300 400 50 10 10", {1, 1}, false, {}, {}, {}},
        {"a.png 400 300 -1 0", {1, 1}, false, {}, {}, {}},
        {"a.png 400 300 100 50 0 180", {1, 1}, false, {}, {}, {}},
        {"a.png 400 300 100 50 -5 180", {1, 1}, false, {}, {}, {}},
        {"a.png 400 300 100 50 240 180 7", {1, 1}, false, {}, {}, {}},
        {"a.png 400 300 100 50 24O 180", {1, 1}, false, {}, {}, {}},
        {"a.png 400 300 100 50 240 180x", {1, 1}, false, {}, {}, {}},
        {"a.png 400 300 100 50 x", {1, 1}, false, {}, {}, {}},
        // Stale: a file that is neither one pixel nor the part's size.
        {"a.png 400 300 100 50 240 180", {20, 20}, false, {}, {}, {}},
        {"a.png 400 300 100 50 240 180", {240, 181}, false, {}, {}, {}},
    };
    std::string dir = (std::filesystem::temp_directory_path() / "sp-trim-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Opening the stream truncates the file, so the manifest holds only this case's line.
        std::ofstream(dir + "/trim.txt") << "# name w h left top [stored w h]\n" << c.line << "\n";
        TestEngine t(dir);
        t.images.sizes = {{"a.png", c.file}};
        auto* sprite = t.runLayer()->addChild(sp::Sprite::create(t.engine, "a.png"));
        sprite->setPosition({300, 200});
        const sp::Texture& tex = *sprite->texture();
        const sp::Size full = c.placed ? c.full : c.file;
        EXPECT_EQ(sprite->contentSize(), full);
        // The anchor is the centre, so a 400 by 300 picture at (300, 200) has its corner at (100,
        // 50).
        EXPECT_EQ(sprite->boundingBox(),
                  (sp::Rect{{300 - full.width / 2, 200 - full.height / 2}, full}));
        EXPECT_EQ(tex.storedOffset, c.placed ? c.offset : sp::Vec2{});
        EXPECT_EQ(tex.storedSize, c.placed ? c.stored : c.file);
        EXPECT_EQ(t.events("log").size(), c.placed ? 0u : 1u);
        if (c.placed) {
            // Where the renderers draw the stored pixels, y up within the whole picture.
            const sp::Rect part = sp::storedRect(tex, full);
            // Manifest offsets count down from the top, while the drawn rectangle counts up from
            // the bottom. For a height of 300, an offset of 50 and a part 180 high, y is 300 - 50
            // - 180 = 70.
            EXPECT_EQ(part, (sp::Rect{{c.offset.x, full.height - c.offset.y - c.stored.height},
                                      c.stored}));
        }
    }
    std::filesystem::remove_all(dir);
}

TEST(AssetTest, APanelStoredAsItsBoardKeepsItsWholeSizeAndTheFillAroundTheBoard) {
    struct Case {
        const char* line;
        std::optional<sp::TextureFill> fill; // unset: logged, and shown as the file is
    };
    // The fill reaches past the 1096 by 640 picture equally on opposite sides: -92 + 1280 = 1188
    // is 92 beyond the right edge, and -91 + 822 = 731 is 91 beyond the bottom. That symmetry is
    // why y stays -91 after the flip below.
    const sp::TextureFill dim{0, 0, 0, 0x73, {-92, -91}, {1280, 822}};
    // The board covers x from 200 to 895, and the fill has to contain it. A fill starting at 201
    // misses its left edge and one ending at 800 stops short of its right edge, so both are
    // refused, while a fill equal to the board is accepted. Hex digits may mix upper and lower
    // case.
    const Case cases[] = {
        {"p.png 1096 640 200 13 695 597 #00000073 -92 -91 1280 822", dim},
        {"p.png 1096 640 200 13 695 597 #00000073 200 13 695 597",
         sp::TextureFill{0, 0, 0, 0x73, {200, 13}, {695, 597}}},
        {"p.png 1096 640 200 13 695 597 #FfA0100c 0 0 1096 640",
         sp::TextureFill{0xff, 0xa0, 0x10, 0x0c, {0, 0}, {1096, 640}}},
        // Malformed: a colour of other length or not hex, a rectangle cut short, empty, not
        // holding the board, or more values.
        {"p.png 1096 640 200 13 695 597 #0000073 -92 -91 1280 822", std::nullopt},
        {"p.png 1096 640 200 13 695 597 #0000007g -92 -91 1280 822", std::nullopt},
        {"p.png 1096 640 200 13 695 597 00000073f -92 -91 1280 822", std::nullopt},
        {"p.png 1096 640 200 13 695 597 #00000073 -92 -91 1280", std::nullopt},
        {"p.png 1096 640 200 13 695 597 #00000073 -92 -91 0 822", std::nullopt},
        {"p.png 1096 640 200 13 695 597 #00000073 201 13 695 597", std::nullopt},
        {"p.png 1096 640 200 13 695 597 #00000073 0 0 800 640", std::nullopt},
        {"p.png 1096 640 200 13 695 597 #00000073 -92 -91 1280 822 1", std::nullopt},
    };
    std::string dir = (std::filesystem::temp_directory_path() / "sp-trim-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::ofstream(dir + "/trim.txt") << c.line << "\n";
        TestEngine t(dir);
        t.images.sizes = {{"p.png", {695, 597}}};
        auto* sprite = t.runLayer()->addChild(sp::Sprite::create(t.engine, "p.png"));
        const sp::Texture& tex = *sprite->texture();
        EXPECT_EQ(tex.fill, c.fill);
        EXPECT_EQ(t.events("log").size(), c.fill ? 0u : 1u);
        EXPECT_EQ(sprite->contentSize(), (c.fill ? sp::Size{1096, 640} : sp::Size{695, 597}));
        if (c.fill == dim) {
            // Where the renderers fill, y up within the whole picture: the bleed around it.
            EXPECT_EQ(sp::filledRect(tex, {1096, 640}), (sp::Rect{{-92, -91}, {1280, 822}}));
            const sp::Surround rest =
                sp::surround(sp::filledRect(tex, {1096, 640}), sp::storedRect(tex, {1096, 640}));
            float area = 0;
            for (std::size_t i = 0; i < rest.count; ++i) {
                area += rest.rects[i].size.width * rest.rects[i].size.height;
            }
            EXPECT_EQ(rest.count, 4u);
            // The four strips have to add up to the fill without the board: 1052160 - 414915 =
            // 637245. A gap or an overlap would change the sum, and whole numbers of this size are
            // exact in a float, so plain equality works.
            EXPECT_EQ(area, 1280.0f * 822 - 695.0f * 597);
        }
    }
    std::filesystem::remove_all(dir);
}

TEST(AssetTest, TheHighDensitySetGivesTheSameSizesAndLayoutInDesignPoints) {
    std::string dir = (std::filesystem::temp_directory_path() / "sp-trim-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    std::filesystem::create_directory(dir + "/2x");
    std::ofstream(dir + "/trim.txt") << "bg.jpg 1096 640 -92 -91 1280 822\n"
                                        "dot.png 100 80 10 20\n";
    // The 2x manifest is in its own pixels and the results are halved into design points: 2192
    // becomes 1096, and the odd offset 21 becomes 10.5, which must not be rounded. plain.png has
    // no line here, yet its 120 by 80 file still counts as 60 by 40.
    std::ofstream(dir + "/2x/trim.txt") << "bg.jpg 2192 1280 -184 -182 2560 1644\n"
                                           "dot.png 200 160 21 40\n"
                                           "fill.png 200 160 0 0 200 160\n";
    struct Case {
        const char* name;
        int scale;
        sp::Size full;
        sp::Vec2 offset;
        sp::Size stored;
    };
    const Case cases[] = {
        {"bg.jpg", 1, {1096, 640}, {-92, -91}, {1280, 822}},
        {"bg.jpg", 2, {1096, 640}, {-92, -91}, {1280, 822}},
        {"dot.png", 1, {100, 80}, {10, 20}, {50, 40}},
        {"dot.png", 2, {100, 80}, {10.5f, 20}, {50, 40}},
        {"fill.png", 2, {100, 80}, {0, 0}, {100, 80}},
        // Not in the 2x set: the 1x picture stands in, at its own size.
        {"only1x.png", 2, {30, 30}, {0, 0}, {30, 30}},
        {"plain.png", 2, {60, 40}, {0, 0}, {60, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.scale) + "x");
        TestEngine t(dir);
        t.images.sizes = {{"bg.jpg", {1280, 822}},    {"2x/bg.jpg", {2560, 1644}},
                          {"dot.png", {50, 40}},      {"2x/dot.png", {100, 80}},
                          {"2x/fill.png", {1, 1}},    {"only1x.png", {30, 30}},
                          {"2x/plain.png", {120, 80}}};
        // The scale is set before the sprite is created, because creating it loads the picture.
        t.engine.textures().setPixelScale(c.scale);
        auto* sprite = t.runLayer()->addChild(sp::Sprite::create(t.engine, c.name));
        const sp::Texture& tex = *sprite->texture();
        EXPECT_EQ(sprite->contentSize(), c.full);
        EXPECT_EQ(tex.storedOffset, c.offset);
        EXPECT_EQ(tex.storedSize, c.stored);
        EXPECT_TRUE(t.events("log").empty());
    }
    std::filesystem::remove_all(dir);
}

/// An effect of the definition `dict` (the inside of its <dict>), in an assets folder of its own.
sp::ParticleSystem* effectOf(TestEngine& t, const std::string& dir, const std::string& dict) {
    // The definition has to be on disk before create reads it; the engine itself may already
    // exist.
    std::ofstream(dir + "/effect.plist") << "<plist><dict>" << dict << "</dict></plist>";
    auto* effect = t.runLayer()->addChild(sp::ParticleSystem::create(t.engine, "effect.plist"));
    effect->resetSystem();
    return effect;
}

std::string entry(const std::string& key, const std::string& value) {
    return "<key>" + key + "</key><real>" + value + "</real>";
}

// Definitions of the fuzzer's kind: a count a float holds but an int does not, a count that asks
// for the memory there is, a value that is no number; each turns the file down by name.
TEST(AssetTest, AParticleDefinitionOutOfBoundsIsRefusedByName) {
    // The process id keeps test processes running side by side out of each other's folder.
    const auto dir =
        std::filesystem::path(testing::TempDir()) / ("sp-particles-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    // 2000000000 still fits a 32-bit int, whose maximum is 2147483647, so a check for int overflow
    // alone would let it through. 1e39 is beyond the largest float, about 3.4e38.
    const std::string bad[] = {
        entry("maxParticles", "1e30"),    entry("maxParticles", "2000000000"),
        entry("maxParticles", "nan"),     entry("maxParticles", "-1"),
        entry("particleLifespan", "nan"), entry("speed", "1e39"),
        entry("startColorRed", "inf"),    entry("emissionRate", "-inf"),
    };
    for (const std::string& dict : bad) {
        SCOPED_TRACE(dict);
        TestEngine t(dir.string());
        sp::ParticleSystem* effect = effectOf(t, dir.string(), dict);
        t.frames(2);
        EXPECT_FALSE(effect->isActive());
        const auto logs = t.events("log");
        // Exactly one entry: neither the reset nor the following frames log the refusal again.
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_EQ(logs[0]["priority"].str(), "error");
        EXPECT_NE(logs[0]["text"].str().find("effect.plist"), std::string::npos);
    }
    // A rate far beyond the count fills the emitter at once, and the frame ends.
    TestEngine t(dir.string());
    sp::ParticleSystem* effect =
        effectOf(t, dir.string(), entry("maxParticles", "5") + entry("emissionRate", "1e30"));
    // One frame at this rate asks for vastly more than five particles, so emission has to be
    // bounded by the free places and not by the rate.
    t.frames(1);
    EXPECT_EQ(effect->particles().size(), 5u);
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace sptest
