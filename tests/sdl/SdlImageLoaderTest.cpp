// The window's loader decodes in the background: pictures that go, and a loader or renderer that
// goes, while decodes are pending.
#include "SdlTestScene.h"

#include "sdl/SdlImageLoader.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace sp::sdltest {
namespace {

/// A software renderer of the window's size and pictures of two sizes to load.
class SdlImageLoaderTest : public ::testing::Test {
protected:
    SdlImageLoaderTest() {
        writePng(m_dir.path() / "small.png", 40, 30, [](int, int) { return 0xff00ff00u; });
        // Two of these are more than the worker may hold at once.
        writePng(m_dir.path() / "screen.png", 1096, 640,
                 [](int x, int y) { return 0xff000000u | static_cast<std::uint32_t>(x ^ y); });
        m_target = SDL_CreateRGBSurfaceWithFormat(0, 1096, 640, 32, SDL_PIXELFORMAT_ARGB8888);
        m_renderer = SDL_CreateSoftwareRenderer(m_target);
    }
    ~SdlImageLoaderTest() override {
        SDL_DestroyRenderer(m_renderer);
        SDL_FreeSurface(m_target);
    }

    std::shared_ptr<sdl::SdlPicture> load(sdl::SdlImageLoader& loader, const char* file) {
        auto image = loader.load((m_dir.path() / file).string());
        EXPECT_TRUE(image);
        return image ? std::dynamic_pointer_cast<sdl::SdlPicture>(image->pixels) : nullptr;
    }
    static int widthOf(sdl::SdlPicture& picture) {
        int w = 0;
        SDL_QueryTexture(picture.texture(), nullptr, nullptr, &w, nullptr);
        return w;
    }

    TempDir m_dir;
    SDL_Surface* m_target = nullptr;
    SDL_Renderer* m_renderer = nullptr;
};

TEST_F(SdlImageLoaderTest, PictureReleasedWhileItsDecodeIsPendingIsDropped) {
    sdl::SdlImageLoader loader(m_renderer);
    // Decoded, its texture not made yet.
    auto decodedA = load(loader, "small.png");
    auto decodedB = load(loader, "small.png");
    loader.drain();
    EXPECT_FALSE(decodedA->ready());
    decodedA.reset();
    // Queued: the worker holds nothing more until the main thread has made textures.
    auto big = load(loader, "screen.png");
    auto queued = load(loader, "screen.png");
    queued.reset();
    EXPECT_EQ(loader.pending(), 2u);
    loader.finishAll();
    EXPECT_EQ(loader.pending(), 0u);
    EXPECT_TRUE(decodedB->ready());
    EXPECT_TRUE(big->ready());
    EXPECT_EQ(widthOf(*decodedB), 40);
    EXPECT_EQ(widthOf(*big), 1096);
}

TEST_F(SdlImageLoaderTest, LoaderOrRendererGoingWithDecodesPendingIsClean) {
    {
        // The pictures outlive their loader: those not decoded yet decode as they are drawn.
        std::vector<std::shared_ptr<sdl::SdlPicture>> kept;
        {
            sdl::SdlImageLoader loader(m_renderer);
            for (int i = 0; i < 4; ++i) {
                kept.push_back(load(loader, "screen.png"));
            }
            kept.push_back(load(loader, "small.png"));
        }
        for (std::size_t i = 0; i + 1 < kept.size(); ++i) {
            EXPECT_EQ(widthOf(*kept[i]), 1096) << i;
        }
        EXPECT_EQ(widthOf(*kept.back()), 40);
    }
    {
        // Pictures dropped undrawn after their loader went.
        std::vector<std::shared_ptr<sdl::SdlPicture>> kept;
        {
            sdl::SdlImageLoader loader(m_renderer);
            kept.push_back(load(loader, "small.png"));
            kept.push_back(load(loader, "screen.png"));
            kept.push_back(load(loader, "screen.png"));
        }
    }
    // The renderer goes first, its pictures with it, while the loader still decodes.
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    sdl::SdlImageLoader loader(renderer);
    {
        auto drawn = load(loader, "small.png");
        EXPECT_EQ(widthOf(*drawn), 40);
        for (int i = 0; i < 3; ++i) {
            load(loader, "screen.png");
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}

} // namespace
} // namespace sp::sdltest
