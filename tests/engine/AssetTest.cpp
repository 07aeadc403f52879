#include "engine/support/TestEngine.h"

#include "scene/Label.h"
#include "scene/ParticleSystem.h"
#include "scene/Sprite.h"

#include <gtest/gtest.h>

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
    const char* refused[] = {"../secret.png", "/etc/passwd", "a/../../b.png", "a/..", "", ".."};
    for (const char* name : refused) {
        SCOPED_TRACE(name);
        TestEngine t;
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
    EXPECT_EQ(t.engine.assets().resolve("sub/dir/pic..png"), "assets/sub/dir/pic..png");
    EXPECT_EQ(t.engine.assets().resolve("./a.png"), "assets/./a.png");
}

TEST(AssetTest, MissingFontsAndEffectsNeverCrash) {
    TestEngine t;
    auto* layer = t.runLayer();
    auto* label = layer->addChild(sp::Label::create(t.engine, {"Hi", "Arial", 20, {}}));
    EXPECT_EQ(label->fontPath(), "assets/Arial.ttf");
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

} // namespace
} // namespace sptest
