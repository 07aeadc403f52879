// Building each scene of the game with the window's picture loader, cold (no picture of it loaded
// yet) and warm (another instance of the scene still holds its pictures), against the time
// the decoding of its pictures alone takes. The build reads picture headers and queues their
// decoding on the loader's thread: the timed build is what the frame that builds the scene
// costs; `ready_ms` is how long after it the last of its textures is made (the decodes, which a
// fade into the scene hides), and `decode_ms` what decoding them on the main thread would take.
// Goals: cold <= 1.2 x decode_ms, warm under one frame (16.7 ms).

#include "app/SceneTable.h"
#include "app/SplashScene.h"
#include "events/EventLog.h"
#include "events/RecordingServices.h"
#include "menus/home/Home.h"
#include "runtime/Engine.h"
#include "scene/Scene.h"
#include "sdl/SdlImageLoader.h"
#include "sdl/SdlTextMeasurer.h"
#include "services/MemorySettingsStore.h"

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

/// The window's loader, noting every file it decodes.
class NotingLoader final : public sp::ImageLoader {
public:
    explicit NotingLoader(SDL_Renderer* renderer) : m_loader(renderer) {}
    std::optional<sp::LoadedImage> load(const std::string& path) override {
        files.push_back(path);
        return m_loader.load(path);
    }
    void finishAll() { m_loader.finishAll(); }
    std::vector<std::string> files;

private:
    sp::sdl::SdlImageLoader m_loader;
};

/// The engine over the built assets, its pictures decoded for a software renderer of the
/// window's size.
struct Game {
    Game()
        : surface(SDL_CreateRGBSurfaceWithFormat(0, 1096, 640, 32, SDL_PIXELFORMAT_ARGB8888)),
          renderer(SDL_CreateSoftwareRenderer(surface)), images(renderer) {
        engine = std::make_unique<sp::Engine>(
            sp::EngineServices{audio, store, platform, images, text}, SP_ASSETS_DIR);
    }
    ~Game() {
        engine.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    void releaseAll() {
        engine->clearGraveyard();
        engine->textures().releaseUnused();
    }

    std::ostringstream out;
    sp::EventLog log{out, [] { return 0.0; }};
    sp::RecordingPlatform platform{log, 1};
    sp::RecordingAudio audio{log};
    sp::MemorySettingsStore store;
    sp::sdl::SdlTextMeasurer text{platform};
    SDL_Surface* surface;
    SDL_Renderer* renderer;
    NotingLoader images;
    std::unique_ptr<sp::Engine> engine;
};

/// Seconds to decode `files` into textures of `renderer`, as the loader does.
double decodeSeconds(SDL_Renderer* renderer, const std::vector<std::string>& files) {
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& file : files) {
        SDL_Surface* s = IMG_Load(file.c_str());
        if (s) {
            bool opaque = false;
            SDL_DestroyTexture(sp::sdl::pictureTexture(renderer, s, opaque));
            SDL_FreeSurface(s);
        }
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void coldBuild(benchmark::State& state, sugarplum::SceneFactory factory) {
    Game game;
    factory(*game.engine).reset();
    game.images.finishAll();
    game.releaseAll();
    const std::vector<std::string> files = game.images.files;
    double decoding = 0, ready = 0;
    for (auto _ : state) {
        auto scene = factory(*game.engine);
        state.PauseTiming();
        const auto built = std::chrono::steady_clock::now();
        game.images.finishAll();
        ready += std::chrono::duration<double>(std::chrono::steady_clock::now() - built).count();
        scene.reset();
        game.releaseAll();
        decoding += decodeSeconds(game.renderer, files);
        state.ResumeTiming();
    }
    state.counters["pictures"] = static_cast<double>(files.size());
    state.counters["decode_ms"] = 1000.0 * decoding / static_cast<double>(state.iterations());
    state.counters["ready_ms"] = 1000.0 * ready / static_cast<double>(state.iterations());
}

void warmBuild(benchmark::State& state, sugarplum::SceneFactory factory) {
    Game game;
    auto holder = factory(*game.engine);
    game.images.finishAll();
    for (auto _ : state) {
        auto scene = factory(*game.engine);
        state.PauseTiming();
        scene.reset();
        game.engine->clearGraveyard();
        state.ResumeTiming();
    }
}

struct Registered {
    Registered() {
        struct Named {
            std::string name;
            sugarplum::SceneFactory factory;
        };
        std::vector<Named> scenes{{"SplashScene", &sugarplum::SplashScene::createScene},
                                  {"Home", &sugarplum::Home::createScene}};
        for (const sugarplum::SceneEntry& rules : sugarplum::sceneTable()) {
            scenes.push_back({std::string(rules.className), rules.createScene});
        }
        for (const Named& s : scenes) {
            benchmark::RegisterBenchmark(("SceneBuild/Cold/" + s.name).c_str(), coldBuild,
                                         s.factory)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("SceneBuild/Warm/" + s.name).c_str(), warmBuild,
                                         s.factory)
                ->Unit(benchmark::kMillisecond);
        }
    }
} registered;

} // namespace
