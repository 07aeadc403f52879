// The window build: one window, one renderer, the audio device, and the frame loop.
#include "runtime/Application.h"
#include "runtime/Engine.h"
#include "sdl/Backend.h"
#include "sdl/FixedStep.h"
#include "sdl/InputRecorder.h"
#include "sdl/MixerAudio.h"
#include "sdl/SdlRenderer.h"
#include "sdl/SdlTextMeasurer.h"
#include "sdl/UserDataPath.h"
#include "sdl/WindowInput.h"
#include "sdl/WindowPlatform.h"
#include "services/AssetResolver.h"
#include "services/ImageHeaderLoader.h"
#include "services/SqliteSettingsStore.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

namespace sp::sdl {

namespace {

constexpr int kWindowWidth = 1096;
constexpr int kWindowHeight = 640;

/// SDL's video subsystem, the window and its renderer, released in the right order.
struct WindowHandles {
    bool sdl = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    bool vsync = false;

    ~WindowHandles() {
        if (renderer) {
            SDL_DestroyRenderer(renderer);
        }
        if (window) {
            SDL_DestroyWindow(window);
        }
        if (sdl) {
            SDL_Quit();
        }
    }

    /// Returns an error text, empty on success.
    std::string open() {
        // Fingers arrive as finger events; the mouse events SDL derives from them are skipped.
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            return std::string("cannot start SDL video: ") + SDL_GetError();
        }
        sdl = true;
        window = SDL_CreateWindow("Sugarplum", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  kWindowWidth, kWindowHeight,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window) {
            return std::string("cannot open a window: ") + SDL_GetError();
        }
        renderer =
            SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!renderer) {
            renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        }
        if (!renderer) {
            return std::string("cannot make a renderer: ") + SDL_GetError();
        }
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer, &info);
        vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        return {};
    }
};

std::uint32_t clockSeed() {
    return static_cast<std::uint32_t>(std::chrono::system_clock::now().time_since_epoch().count() &
                                      0xffffffffu);
}

void toggleFullscreen(SDL_Window* window) {
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

/// Frames per second and the time each frame's work took, averaged over about a second.
class StatsMeter {
public:
    void frameDone(double workSec, double nowSec) {
        ++m_frames;
        m_work += workSec;
        if (m_start < 0) {
            m_start = nowSec;
        }
        if (nowSec - m_start >= 1.0) {
            m_shown.framesPerSecond = m_frames / (nowSec - m_start);
            m_shown.frameTimeMs = 1000.0 * m_work / m_frames;
            m_frames = 0;
            m_work = 0;
            m_start = nowSec;
        }
    }
    const FrameStats& shown() const { return m_shown; }

private:
    FrameStats m_shown;
    int m_frames = 0;
    double m_work = 0;
    double m_start = -1;
};

} // namespace

int runWindow(const WindowOptions& options, const StartUp& startUp) {
    WindowPlatform platform(options.seed.value_or(clockSeed()));
    WindowHandles handles;
    if (std::string error = handles.open(); !error.empty()) {
        std::fprintf(stderr, "sugarplum: %s\n", error.c_str());
        return 1;
    }

    SDL_RendererInfo info{};
    SDL_GetRendererInfo(handles.renderer, &info);
    platform.log(LogPriority::Info, "render",
                 std::string("drawing with SDL's ") + info.name + " renderer" +
                     (handles.vsync ? ", paced by the display" : ""));

    AssetResolver assets(options.assetsDir, platform);
    MixerAudio audio(assets, platform);
    SdlTextMeasurer text(platform);
    ImageHeaderLoader images;
    // Presented here rather than by the drawer, so the overlay's frame time leaves out the wait
    // for the display.
    SdlRenderer drawer(
        handles.renderer, assets, platform,
        {.designSize = {kWindowWidth, kWindowHeight}, .present = false, .smooth = {}});
    SqliteSettingsStore store(options.storePath.empty() ? defaultStorePath()
                                                        : std::filesystem::path(options.storePath),
                              platform);
    Engine engine({audio, store, platform, images, text}, options.assetsDir);
    // The drawer outlives the engine, whose last scenes may release textures as it goes.
    engine.textures().setReleaseListener(
        [&drawer](const std::string& name) { drawer.releaseTexture(name); });

    std::unique_ptr<Application> app = startUp(engine);
    if (!app || !app->applicationDidFinishLaunching()) {
        std::fprintf(stderr, "sugarplum: the game could not start\n");
        return 1;
    }
    Director& director = engine.director();
    // The game's launch switches the overlay off; the command line has the last word.
    director.setDisplayStats(options.stats);

    std::optional<InputRecorder> recorder;
    if (!options.recordPath.empty()) {
        recorder.emplace(options.recordPath);
        if (!recorder->isOpen()) {
            platform.log(LogPriority::Error, "record",
                         "cannot write the recording " + options.recordPath);
            recorder.reset();
        }
    }

    WindowInput input(director.designSize());
    int width = kWindowWidth, height = kWindowHeight;
    SDL_GetWindowSize(handles.window, &width, &height);
    input.setWindowSize(width, height);

    FixedStep step(director.animationInterval());
    StatsMeter meter;
    std::vector<InputEvent> queue;
    const double tickSec = 1.0 / static_cast<double>(SDL_GetPerformanceFrequency());
    auto now = [tickSec] { return static_cast<double>(SDL_GetPerformanceCounter()) * tickSec; };
    double last = now();

    while (true) {
        SDL_Event e;
        bool quit = false;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) {
                quit = true;
            } else if (e.type == SDL_KEYDOWN && e.key.keysym.scancode == SDL_SCANCODE_F11 &&
                       !e.key.repeat) {
                toggleFullscreen(handles.window);
            }
            input.translate(e, queue);
        }
        if (quit) {
            return 0;
        }

        const double start = now();
        const int frames = step.advance(start - last);
        last = start;
        for (int i = 0; i < frames && !platform.exitStatus(); ++i) {
            // Input reaches the game before the frame, as the script runner delivers it.
            for (const InputEvent& event : queue) {
                if (recorder) {
                    recorder->record(event, director.frame());
                }
                deliver(event, engine, *app);
                if (platform.exitStatus()) {
                    break;
                }
            }
            queue.clear();
            if (!platform.exitStatus()) {
                director.tick();
            }
        }
        if (recorder) {
            recorder->reachFrame(director.frame());
        }
        if (auto status = platform.exitStatus()) {
            return *status;
        }

        bool presented = false;
        if (frames > 0 && !input.isBackground()) {
            director.draw(drawer, &meter.shown());
            const double drawn = now();
            meter.frameDone(drawn - start, drawn);
            SDL_RenderPresent(handles.renderer);
            presented = true;
        }
        // A present that waits for the display paces the loop itself; otherwise sleep until
        // the next frame is due.
        if (!(presented && handles.vsync)) {
            const auto ms = static_cast<Uint32>(step.untilNext() * 1000.0);
            if (ms > 0) {
                SDL_Delay(ms);
            }
        }
    }
}

} // namespace sp::sdl
