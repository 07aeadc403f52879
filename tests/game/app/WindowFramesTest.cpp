// What the window's frames cost: pictures decoded as scenes are built, and the frame log.
#include "game/support/WindowDriver.h"

#include "runtime/Engine.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "sdl/SdlImageLoader.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;
using sptest::WindowDriver;

namespace {

std::vector<sp::Sprite*> spritesOf(sp::Scene& scene) {
    std::vector<sp::Node*> nodes;
    scene.collectTree(nodes);
    std::vector<sp::Sprite*> sprites;
    for (sp::Node* n : nodes) {
        if (n->kind() == sp::NodeKind::Sprite) {
            sprites.push_back(static_cast<sp::Sprite*>(n));
        }
    }
    return sprites;
}

TEST(WindowFrames, PicturesAreDecodedWhenTheirSceneIsBuiltAndEachFrameIsLogged) {
    const fs::path log =
        fs::path(testing::TempDir()) / ("frames_" + std::to_string(getpid()) + ".tsv");
    {
        sp::sdl::WindowOptions options;
        options.frameLogPath = log.string();
        options.storePath =
            (fs::path(testing::TempDir()) / ("frames_" + std::to_string(getpid()) + ".sqlite"))
                .string();
        WindowDriver window(options);
        window.wait(2.5);
        ASSERT_EQ(window.runningClass(), "Home");
        // Every picture the home menu shows, its blinking eyes' too, is a texture already.
        const auto sprites = spritesOf(*window.engine().director().runningScene());
        ASSERT_GT(sprites.size(), 5u);
        for (sp::Sprite* s : sprites) {
            if (s->texture()) {
                EXPECT_TRUE(dynamic_cast<const sp::sdl::SdlPicture*>(s->texture()->pixels.get()))
                    << s->imageName();
            }
        }
        EXPECT_TRUE(window.engine().textures().loadedDuringPlay().empty());
    }
    std::ifstream in(log);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line[0], '#');
    std::map<std::string, int> framesOf;
    std::uint64_t last = 0;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::uint64_t frame = 0;
        double shown = 0, ms = -1;
        std::string scene;
        fields >> frame >> shown >> ms >> scene;
        ASSERT_TRUE(fields) << line;
        EXPECT_GT(frame, last);
        EXPECT_GT(shown, 1.7e9); // seconds since the epoch
        EXPECT_GE(ms, 0);
        last = frame;
        ++framesOf[scene];
    }
    // One line a frame shown: the splash's 1.5 s, then the home menu (running from the moment
    // its fade starts).
    EXPECT_NEAR(framesOf["SplashScene"], 90, 2);
    EXPECT_GT(framesOf["Home"], 50);
    fs::remove(log);
}

} // namespace
