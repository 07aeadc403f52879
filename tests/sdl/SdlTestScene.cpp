/*
 * Builds a small engine over a temporary assets directory, renders its scene in one of two ways
 * and hands back the frame as pixels. The constructor writes pictures, font and trim list before
 * it creates the engine, then sets up either a drawer on an off-screen surface or the
 * screenshooter. shoot() goes by whether the drawer exists, and both ways end in one ARGB surface,
 * which at() and count() read.
 */
#include "SdlTestScene.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace sp::sdltest {

namespace fs = std::filesystem;

// mkdtemp writes the chosen name over the X's, so it needs the string's own buffer. The path is
// set only on success, so the destructor removes nothing that was not created here.
TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "sp-sdl-test-XXXXXX").string();
    if (mkdtemp(pattern.data())) {
        m_path = pattern;
    }
}

TempDir::~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of a destructor.
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
}

void writePng(const fs::path& file, int w, int h,
              const std::function<std::uint32_t(int, int)>& argb) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            pixels[static_cast<std::size_t>(y) * w + x] = argb(x, y);
        }
    }
    // The surface borrows the vector's memory instead of copying it, so `pixels` must outlive it,
    // and SDL_FreeSurface does not free the pixels.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4,
                                                        SDL_PIXELFORMAT_ARGB8888);
    IMG_SavePNG(s, file.c_str());
    SDL_FreeSurface(s);
}

SdlTestScene::SdlTestScene(Pictures pictures)
    : m_log(m_events, [] { return 0.0; }), m_platform(m_log, 1), m_audio(m_log),
      m_text(m_platform) {
    const fs::path dir = m_dir.path();
    auto solid = [](std::uint32_t c) { return [c](int, int) { return c; }; };
    writePng(dir / "red.png", 100, 60, solid(0xffff0000u));
    writePng(dir / "white.png", 50, 50, solid(0xffffffffu));
    writePng(dir / "bar.png", 200, 40, solid(0xffff0000u));
    // A full-screen picture, transparent but for a green square at (100, 200)-(140, 240).
    writePng(dir / "overlay.png", 1096, 640, [](int x, int y) {
        return x >= 100 && x < 140 && y >= 200 && y < 240 ? 0xff00ff00u : 0x00000000u;
    });
    // A shape with soft edges and shading in the middle of a transparent picture, whole and, as
    // the asset build stores it, trimmed to its visible part and a one-pixel margin.
    auto shape = [](int x, int y) -> std::uint32_t {
        const float dx = (x + 0.5f - 90) / 30, dy = (y + 0.5f - 50) / 20;
        // The ellipse is centred on (90, 50) with radii 30 and 20. edge is 0 on its outline and
        // reaches 1 where dx * dx + dy * dy is 11/12, so only a thin rim is partly transparent.
        const float edge = (1 - (dx * dx + dy * dy)) * 12;
        const auto a = static_cast<std::uint32_t>(std::clamp(edge, 0.0f, 1.0f) * 255);
        return (a << 24) | (static_cast<std::uint32_t>(x * 2) << 16) |
               (static_cast<std::uint32_t>(y * 2) << 8) | 0x40u;
    };
    writePng(dir / "shape.png", 200, 120, shape);
    // The ellipse covers columns 60 to 119 and rows 30 to 69; one pixel of margin makes that 59 to
    // 120 and 29 to 70, hence 62 x 42. The offsets must match the entry in trim.txt.
    writePng(dir / "shape_trimmed.png", 62, 42,
             [&](int x, int y) { return shape(x + 59, y + 29); });
    std::ofstream(dir / "trim.txt") << "shape_trimmed.png 200 120 59 29\n";
    writePng(dir / "broken.png", 8, 8, solid(0xffffffffu));
    {
        // A valid header with nothing after it: its size is known, its pixels are not.
        std::string head(33, '\0');
        // 33 bytes are the 8-byte PNG signature and the 25-byte IHDR chunk, which holds the size.
        // Opening with "wb" empties the file before they are written back.
        std::FILE* f = std::fopen((dir / "broken.png").c_str(), "rb");
        const std::size_t got = std::fread(head.data(), 1, head.size(), f);
        std::fclose(f);
        f = std::fopen((dir / "broken.png").c_str(), "wb");
        std::fwrite(head.data(), 1, got, f);
        std::fclose(f);
    }
    // Gives labels that ask for "Arial" a font. copy_file throws when the source is not installed,
    // and the constructor fails with it.
    fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", dir / "Arial.ttf");

    if (pictures == Pictures::WindowLoader) {
        // The loader takes the renderer and the engine takes the loader, which fixes this order.
        // The drawer needs the engine's assets and log, so it comes after both.
        m_target = SDL_CreateRGBSurfaceWithFormat(0, 1096, 640, 32, SDL_PIXELFORMAT_ARGB8888);
        m_targetRenderer = SDL_CreateSoftwareRenderer(m_target);
        m_images = std::make_unique<sdl::SdlImageLoader>(m_targetRenderer);
    } else {
        m_images = std::make_unique<ImageHeaderLoader>();
    }
    m_engine = std::make_unique<Engine>(
        EngineServices{m_audio, m_store, m_platform, *m_images, m_text}, dir.string());
    if (pictures == Pictures::WindowLoader) {
        // Drawn as the screenshooter draws, but with the window's pictures.
        m_drawer = std::make_unique<sdl::SdlRenderer>(
            m_targetRenderer, m_engine->assets(), m_engine->log(),
            sdl::SdlRendererOptions{{1096, 640}, false, true});
        // When the engine lets go of a texture, the drawer drops its own copy. The callback uses
        // m_drawer, so the drawer must outlive the engine.
        m_engine->textures().setReleaseListener(
            [this](const std::string& name) { m_drawer->releaseTexture(name); });
    } else {
        m_shooter = std::make_unique<sdl::OffscreenScreenshooter>(*m_engine);
    }
    auto scene = Scene::create(*m_engine);
    m_scene = scene.get();
    m_engine->director().runWithScene(std::move(scene));
}

SdlTestScene::~SdlTestScene() {
    if (m_shot) {
        SDL_FreeSurface(m_shot);
    }
    // The screenshooter refers to the engine and goes first; the surface goes last because the SDL
    // renderer draws into it.
    m_shooter.reset();
    // The pictures' textures go before their renderer.
    m_engine.reset();
    m_drawer.reset();
    m_images.reset();
    if (m_targetRenderer) {
        SDL_DestroyRenderer(m_targetRenderer);
    }
    if (m_target) {
        SDL_FreeSurface(m_target);
    }
}

bool SdlTestScene::shoot() {
    if (m_drawer) {
        m_engine->director().draw(*m_drawer, nullptr);
        if (m_shot) {
            SDL_FreeSurface(m_shot);
        }
        // Copied, because the next draw paints over m_target.
        m_shot = SDL_ConvertSurfaceFormat(m_target, SDL_PIXELFORMAT_ARGB8888, 0);
        return m_shot != nullptr;
    }
    const fs::path file = m_dir.path() / "shot.png";
    std::string error;
    if (!m_shooter->capture(m_engine->director(), file.string(), error)) {
        return false;
    }
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded) {
        return false;
    }
    // Freed only once the new picture has loaded, so after a failed capture at() still reads the
    // previous shot.
    if (m_shot) {
        SDL_FreeSurface(m_shot);
    }
    m_shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    return m_shot && m_shot->w == 1096 && m_shot->h == 640;
}

Rgb SdlTestScene::at(float x, float y) const {
    // Design row 0 is surface row 639. Points outside the surface give -1 in each channel, which
    // equals no real colour.
    const int px = static_cast<int>(x), py = 640 - 1 - static_cast<int>(y);
    if (!m_shot || px < 0 || py < 0 || px >= m_shot->w || py >= m_shot->h) {
        return {-1, -1, -1};
    }
    const auto* row = reinterpret_cast<const std::uint32_t*>(
        static_cast<const std::uint8_t*>(m_shot->pixels) + py * m_shot->pitch);
    const std::uint32_t c = row[px];
    return {static_cast<int>((c >> 16) & 0xff), static_cast<int>((c >> 8) & 0xff),
            static_cast<int>(c & 0xff)};
}

int SdlTestScene::count(float left, float bottom, float width, float height,
                        const std::function<bool(Rgb)>& test) const {
    int n = 0;
    // Bounds are cut to whole numbers and the far ones excluded: left 10.6 with width 5.2 visits
    // columns 10 to 14. Points off the shot reach `test` as {-1, -1, -1}.
    for (int y = static_cast<int>(bottom); y < static_cast<int>(bottom + height); ++y) {
        for (int x = static_cast<int>(left); x < static_cast<int>(left + width); ++x) {
            n += test(at(static_cast<float>(x), static_cast<float>(y))) ? 1 : 0;
        }
    }
    return n;
}

} // namespace sp::sdltest
