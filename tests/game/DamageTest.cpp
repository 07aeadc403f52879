// Frames drawn through the rectangles they changed, against whole redraws of the very same
// frames by the same build, after random play in every scene: a pixel apart is a stale pixel
// on a child's screen.

#include "app/SceneTable.h"
#include "app/StartUp.h"
#include "menus/home/Home.h"
#include "runtime/Application.h"
#include "runtime/Engine.h"
#include "runtime/InputDispatcher.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "sdl/SdlRenderer.h"
#include "support/Harness.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

/// A software-rendered output that keeps its pixels from frame to frame, as the window surface
/// does.
class Screen {
public:
    Screen(sp::Engine& engine, int width, int height, bool damage, bool backdrop = true) {
        m_surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        m_sdl = m_surface ? SDL_CreateSoftwareRenderer(m_surface) : nullptr;
        if (m_sdl) {
            // As the window draws: SDL's software renderer, with its own sampling choice.
            m_drawer = std::make_unique<sp::sdl::SdlRenderer>(
                m_sdl, engine.assets(), engine.log(),
                sp::sdl::SdlRendererOptions{.designSize = engine.director().designSize(),
                                            .present = false,
                                            .smooth = {},
                                            .damage = damage,
                                            .backdrop = backdrop});
        }
    }
    ~Screen() {
        m_drawer.reset();
        if (m_sdl) {
            SDL_DestroyRenderer(m_sdl);
        }
        if (m_surface) {
            SDL_FreeSurface(m_surface);
        }
    }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    bool ready() const { return m_drawer != nullptr; }
    sp::sdl::SdlRenderer& drawer() { return *m_drawer; }
    SDL_Surface* surface() { return m_surface; }

private:
    SDL_Surface* m_surface = nullptr;
    SDL_Renderer* m_sdl = nullptr;
    std::unique_ptr<sp::sdl::SdlRenderer> m_drawer;
};

/// Pixels where the two surfaces differ by more than `tolerance` in a colour channel, and the
/// first of them.
struct Difference {
    long long pixels = 0;
    int x = -1, y = -1;
};

Difference compare(SDL_Surface* a, SDL_Surface* b, int tolerance = 0) {
    auto apart = [tolerance](std::uint32_t p, std::uint32_t q) {
        // The alpha byte of the output is not shown.
        for (int shift = 0; shift < 24; shift += 8) {
            const int c = static_cast<int>((p >> shift) & 0xffu);
            const int d = static_cast<int>((q >> shift) & 0xffu);
            if (c - d > tolerance || d - c > tolerance) {
                return true;
            }
        }
        return false;
    };
    Difference d;
    for (int y = 0; y < a->h; ++y) {
        const auto* rowA = static_cast<const std::uint32_t*>(a->pixels) + y * a->pitch / 4;
        const auto* rowB = static_cast<const std::uint32_t*>(b->pixels) + y * b->pitch / 4;
        for (int x = 0; x < a->w; ++x) {
            if (((rowA[x] ^ rowB[x]) & 0x00ffffffu) && apart(rowA[x], rowB[x])) {
                if (d.pixels++ == 0) {
                    d.x = x;
                    d.y = y;
                }
            }
        }
    }
    return d;
}

struct Start {
    std::string name;
    sugarplum::SceneFactory factory;
};

std::vector<Start> starts() {
    std::vector<Start> all{{"Home", &sugarplum::Home::createScene}};
    for (const sugarplum::SceneEntry& entry : sugarplum::sceneTable()) {
        all.push_back({std::string(entry.className), entry.createScene});
    }
    return all;
}

/// A random player: taps and drags, mostly on what the scene shows.
class Player {
public:
    Player(sp::Engine& engine, std::uint32_t seed) : m_engine(engine), m_random(seed) {}

    /// The input of one frame.
    void frame() {
        if (m_dragFrames > 0) {
            m_at = m_at + m_step;
            m_engine.input().touchMoved({0, m_at});
            if (--m_dragFrames == 0) {
                m_engine.input().touchEnded({0, m_at});
            }
            return;
        }
        if (pick(100) >= 15) {
            return;
        }
        m_at = target();
        m_engine.input().touchBegan({0, m_at});
        if (pick(2) == 0) {
            m_engine.input().touchEnded({0, m_at});
            return;
        }
        m_dragFrames = 2 + pick(20);
        const sp::Vec2 to = target();
        m_step = {(to.x - m_at.x) / static_cast<float>(m_dragFrames),
                  (to.y - m_at.y) / static_cast<float>(m_dragFrames)};
    }

private:
    int pick(int n) { return static_cast<int>(m_random() % static_cast<unsigned>(n)); }

    sp::Vec2 target() {
        std::vector<sp::Vec2> centres;
        if (sp::Scene* scene = m_engine.director().runningScene(); scene && pick(10) < 8) {
            scene->visitInDrawOrder([&](sp::Node& node) {
                const sp::Size size = node.contentSize();
                if (node.isShown() && size.width > 0 && size.height > 0 &&
                    node.kind() != sp::NodeKind::Scene && node.kind() != sp::NodeKind::Layer) {
                    const sp::Vec2 p = node.nodeToWorld().apply({size.width / 2, size.height / 2});
                    if (p.x >= 0 && p.x <= 1096 && p.y >= 0 && p.y <= 640) {
                        centres.push_back(p);
                    }
                }
            });
        }
        if (centres.empty()) {
            return {static_cast<float>(pick(1096)), static_cast<float>(pick(640))};
        }
        return centres[static_cast<std::size_t>(pick(static_cast<int>(centres.size())))];
    }

    sp::Engine& m_engine;
    std::mt19937 m_random;
    sp::Vec2 m_at, m_step;
    int m_dragFrames = 0;
};

/// Output sizes: the design rectangle exactly, and a wider screen that scales it and shows
/// margins.
struct Output {
    int width, height;
};

class DamageTest : public ::testing::TestWithParam<Output> {};

TEST_P(DamageTest, RandomPlayInEverySceneDrawsWhatAFullRedrawDraws) {
    constexpr int kFramesPerScene = 150;
    const Output output = GetParam();
    sptest::Harness harness;
    sp::Engine& engine = harness.engine();
    Screen damaged(engine, output.width, output.height, true);
    Screen whole(engine, output.width, output.height, false);
    // Without the scenery drawn once into a picture: call by call.
    Screen callByCall(engine, output.width, output.height, false, false);
    ASSERT_TRUE(damaged.ready() && whole.ready() && callByCall.ready()) << SDL_GetError();
    engine.textures().setReleaseListener([&](const std::string& name) {
        damaged.drawer().releaseTexture(name);
        whole.drawer().releaseTexture(name);
        callByCall.drawer().releaseTexture(name);
    });
    const std::unique_ptr<sp::Application> app = sugarplum::startUp(engine);
    ASSERT_TRUE(app && app->applicationDidFinishLaunching());

    long long partial = 0, frames = 0;
    std::uint32_t seed = 1;
    for (const Start& start : starts()) {
        engine.director().replaceScene(start.factory(engine));
        Player player(engine, seed++);
        for (int frame = 0; frame < kFramesPerScene; ++frame) {
            player.frame();
            harness.tick();
            engine.director().draw(damaged.drawer(), nullptr);
            engine.director().draw(whole.drawer(), nullptr);
            engine.director().draw(callByCall.drawer(), nullptr);
            ++frames;
            partial += damaged.drawer().drewWholeFrame() ? 0 : 1;
            const Difference d = compare(damaged.surface(), whole.surface());
            if (d.pixels > 0) {
                const std::filesystem::path dir = ::testing::TempDir();
                IMG_SavePNG(damaged.surface(), (dir / "damaged.png").c_str());
                IMG_SavePNG(whole.surface(), (dir / "whole.png").c_str());
                const sp::Scene* scene = engine.director().runningScene();
                FAIL() << d.pixels << " pixels stale in " << start.name << " (running "
                       << (scene ? scene->layerClassName() : "") << ") at frame " << frame
                       << ", first at (" << d.x << ", " << d.y << "); both frames in " << dir;
            }
            // Darkened (a fade, the dim under the grown-ups' question), the scenery's picture is
            // dimmed as one copy, and each call it stands for rounds its own dimmed colour: a few
            // levels apart.
            const bool darkened =
                engine.director().isTransitioning() || !engine.overlays().drawn().empty();
            const int levels = darkened ? 6 : 0;
            const Difference c = compare(whole.surface(), callByCall.surface(), levels);
            if (c.pixels > 0) {
                const std::filesystem::path dir = ::testing::TempDir();
                IMG_SavePNG(whole.surface(), (dir / "whole.png").c_str());
                IMG_SavePNG(callByCall.surface(), (dir / "call-by-call.png").c_str());
                FAIL() << c.pixels << " pixels unlike the frame drawn call by call in "
                       << start.name << " at frame " << frame << ", first at (" << c.x << ", "
                       << c.y << "); both frames in " << dir;
            }
        }
    }
    // Most frames went through their changed rectangles, scaled to a wider screen too (its
    // pictures stretched ahead of drawing, so a clip does not change them), or little was tested.
    EXPECT_GT(partial * 3, frames * 2);
    engine.textures().setReleaseListener({});
}

INSTANTIATE_TEST_SUITE_P(Outputs, DamageTest,
                         ::testing::Values(Output{1096, 640}, Output{1280, 720}),
                         [](const ::testing::TestParamInfo<Output>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

} // namespace
