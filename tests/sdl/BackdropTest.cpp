// Frames whose first calls are drawn once into a picture and copied in their place, against the
// very same frames drawn call by call, on a window's own surface (the pixel format the window
// shows, not the picture's).

#include "SdlTestScene.h"

#include "scene/Label.h"
#include "scene/Sprite.h"
#include "sdl/SdlRenderer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace sp::sdltest {
namespace {

/// A hidden window drawn by SDL's software renderer onto its surface.
class SoftwareWindow {
public:
    SoftwareWindow(Engine& engine, int width, int height, bool backdrop) {
        m_window = SDL_CreateWindow("", 0, 0, width, height, SDL_WINDOW_HIDDEN);
        m_sdl = m_window ? SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
        if (m_sdl) {
            m_drawer = std::make_unique<sdl::SdlRenderer>(
                m_sdl, engine.assets(), engine.log(),
                sdl::SdlRendererOptions{.designSize = {1096, 640},
                                        .present = false,
                                        .smooth = {},
                                        .damage = true,
                                        .backdrop = backdrop});
        }
    }
    ~SoftwareWindow() {
        m_drawer.reset();
        if (m_sdl) {
            SDL_DestroyRenderer(m_sdl);
        }
        if (m_window) {
            SDL_DestroyWindow(m_window);
        }
    }
    SoftwareWindow(const SoftwareWindow&) = delete;
    SoftwareWindow& operator=(const SoftwareWindow&) = delete;

    bool ready() const { return m_drawer != nullptr; }
    sdl::SdlRenderer& drawer() { return *m_drawer; }
    SDL_Surface* surface() { return SDL_GetWindowSurface(m_window); }

private:
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_sdl = nullptr;
    std::unique_ptr<sdl::SdlRenderer> m_drawer;
};

/// The largest difference of a colour channel between the two surfaces.
int largestDifference(SDL_Surface* a, SDL_Surface* b) {
    int largest = 0;
    for (int y = 0; y < a->h; ++y) {
        const auto* rowA = static_cast<const std::uint8_t*>(a->pixels) + y * a->pitch;
        const auto* rowB = static_cast<const std::uint8_t*>(b->pixels) + y * b->pitch;
        for (int x = 0; x < a->w; ++x) {
            if (reinterpret_cast<const Uint32*>(rowA)[x] ==
                reinterpret_cast<const Uint32*>(rowB)[x]) {
                continue;
            }
            Uint8 ra, ga, ba, rb, gb, bb;
            SDL_GetRGB(reinterpret_cast<const Uint32*>(rowA)[x], a->format, &ra, &ga, &ba);
            SDL_GetRGB(reinterpret_cast<const Uint32*>(rowB)[x], b->format, &rb, &gb, &bb);
            largest = std::max({largest, std::abs(ra - rb), std::abs(ga - gb), std::abs(ba - bb)});
        }
    }
    return largest;
}

struct Output {
    int width, height;
};

class BackdropTest : public ::testing::TestWithParam<Output> {
protected:
    void SetUp() override {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
};

TEST_P(BackdropTest, SceneryDrawnOnceLooksAsDrawnCallByCallAndSoDoesItsFade) {
    SdlTestScene t;
    writePng(t.assetsDir() / "scenery.png", 1096, 640, [](int x, int y) {
        return 0xff000000u | static_cast<std::uint32_t>(x * 255 / 1096) << 16 |
               static_cast<std::uint32_t>(y * 255 / 640) << 8 | 0x60u;
    });
    Scene& scene = t.scene();
    scene.addChild(Sprite::create(t.engine(), "scenery.png"))->setPosition({548, 320});
    // Blended over it: soft edges, a faded copy, a tinted one, a label.
    for (int i = 0; i < 4; ++i) {
        Sprite* shape = scene.addChild(Sprite::create(t.engine(), "shape.png"));
        shape->setPosition({200.0f + 170.0f * i, 300.0f + 40.0f * i});
        shape->setOpacity(static_cast<std::uint8_t>(255 - 50 * i));
    }
    Sprite* tinted = scene.addChild(Sprite::create(t.engine(), "red.png"));
    tinted->setPosition({500, 500});
    tinted->setColor({90, 200, 255});
    scene.addChild(Label::create(t.engine(), {.text = "Soup", .font = "Arial", .size = 40}))
        ->setPosition({800, 120});
    // What moves, over the scenery.
    Sprite* moving = scene.addChild(Sprite::create(t.engine(), "white.png"));

    const Output output = GetParam();
    SoftwareWindow withBackdrop(t.engine(), output.width, output.height, true);
    SoftwareWindow callByCall(t.engine(), output.width, output.height, false);
    ASSERT_TRUE(withBackdrop.ready() && callByCall.ready()) << SDL_GetError();
    auto next = Scene::create(t.engine());
    next->addChild(Sprite::create(t.engine(), "scenery.png"))->setPosition({548, 320});
    for (int i = 0; i < 3; ++i) {
        next->addChild(Sprite::create(t.engine(), "shape.png"))->setPosition({300.0f * i, 400});
    }
    bool backdropDrawn = false;
    for (int frame = 0; frame < 110; ++frame) {
        if (frame > 20 && !t.engine().director().isTransitioning()) {
            moving = nullptr; // gone with its scene at the end of the fade
        }
        if (moving) {
            moving->setPosition({100.0f + 9.0f * static_cast<float>(frame), 200});
        }
        if (frame == 20) {
            t.engine().director().replaceScene(std::move(next), 1.0);
        }
        t.engine().director().tick();
        t.engine().director().draw(withBackdrop.drawer(), nullptr);
        t.engine().director().draw(callByCall.drawer(), nullptr);
        backdropDrawn = backdropDrawn || withBackdrop.drawer().drewBackdrop();
        ASSERT_FALSE(callByCall.drawer().drewBackdrop());
        // Dimmed as one copy, the scenery is exactly black blended over it; the calls dimmed one
        // by one round each of their colours first: a few levels apart.
        const int tolerance = t.engine().director().isTransitioning() ? 3 : 0;
        ASSERT_LE(largestDifference(withBackdrop.surface(), callByCall.surface()), tolerance)
            << "frame " << frame;
    }
    EXPECT_TRUE(backdropDrawn);
}

INSTANTIATE_TEST_SUITE_P(Outputs, BackdropTest,
                         ::testing::Values(Output{1096, 640}, Output{1280, 720}),
                         [](const ::testing::TestParamInfo<Output>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

} // namespace
} // namespace sp::sdltest
