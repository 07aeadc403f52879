#include "sdl/WindowSession.h"

#include "events/EventLog.h"
#include "events/RecordingServices.h"
#include "gate/GrownUps.h"
#include "gate/ParentGate.h"
#include "reward/RewardShowHost.h"
#include "runtime/Application.h"
#include "runtime/Engine.h"
#include "runtime/Viewport.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "scene/TextureCache.h"
#include "sdl/DrawCallRecorder.h"
#include "sdl/FrameLog.h"
#include "sdl/Fullscreen.h"
#include "sdl/InputRecorder.h"
#include "sdl/MixerAudio.h"
#include "sdl/RendererChoice.h"
#include "sdl/SdlImageLoader.h"
#include "sdl/SdlRenderer.h"
#include "sdl/SdlTextMeasurer.h"
#include "sdl/SystemMemory.h"
#include "sdl/UserDataPath.h"
#include "sdl/WindowInput.h"
#include "sdl/WindowPlatform.h"
#include "services/AssetResolver.h"
#include "services/SqliteSettingsStore.h"
#include "services/StoreLock.h"

#include <chrono>
#include <cstdlib>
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
    /// glFinish of an OpenGL renderer, which draws after its present has returned.
    void (*finishDrawing)() = nullptr;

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

    /// Returns an error text, empty on success; `why` tells which renderer draws and why.
    std::string open(RendererKind kind, std::string& why) {
        // Asked while this process starts its own video, before it has threads to fork.
        std::optional<GlProbe> probe;
        if (kind == RendererKind::Automatic && mayHaveGraphicsCard()) {
            probe.emplace();
        } else if (kind == RendererKind::Automatic) {
            kind = RendererKind::Software;
            why = "no graphics card to ask";
        }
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
        renderer = openRenderer(window, kind, probe ? &*probe : nullptr, why);
        if (!renderer) {
            return std::string("cannot make a renderer: ") + SDL_GetError();
        }
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer, &info);
        // SDL's software renderer says it waits for the display but does not: the loop must
        // sleep between its frames rather than spin.
        vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 &&
                (info.flags & SDL_RENDERER_SOFTWARE) == 0;
        if (std::string(info.name).rfind("opengl", 0) == 0) {
            finishDrawing = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
        }
        return {};
    }
};

std::uint32_t clockSeed() {
    return static_cast<std::uint32_t>(std::chrono::system_clock::now().time_since_epoch().count() &
                                      0xffffffffu);
}

double secondsNow() {
    static const double tick = 1.0 / static_cast<double>(SDL_GetPerformanceFrequency());
    return static_cast<double>(SDL_GetPerformanceCounter()) * tick;
}

/// Frames per second and the time each frame took, present included, averaged over about a
/// second.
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

/// Plays through one audio engine and reports to another; both learn the sounds' table and
/// the classes' gains.
class TeeAudio final : public AudioEngine {
public:
    TeeAudio(AudioEngine& played, AudioEngine& reported) : m_played(played), m_reported(reported) {}
    void releaseIdle() override {
        m_played.releaseIdle();
        m_reported.releaseIdle();
    }

protected:
    void startEffect(const std::string& file, bool loop, float pitch, float pan, float gain,
                     SoundClass) override {
        m_played.playEffect(file, loop, pitch, pan, gain);
        m_reported.playEffect(file, loop, pitch, pan, gain);
    }
    void stopEffects() override {
        m_played.stopAllEffects();
        m_reported.stopAllEffects();
    }
    void startMusic(const std::string& file, bool loop) override {
        m_played.playBackgroundMusic(file, loop);
        m_reported.playBackgroundMusic(file, loop);
    }
    void stopMusic() override {
        m_played.stopBackgroundMusic();
        m_reported.stopBackgroundMusic();
    }
    void classGainChanged(SoundClass soundClass, float gain) override {
        m_played.setClassGain(soundClass, gain);
        m_reported.setClassGain(soundClass, gain);
    }
    void soundsChanged() override {
        m_played.setSounds(sounds());
        m_reported.setSounds(sounds());
    }
    void timePassed(double seconds) override {
        m_played.advance(seconds);
        m_reported.advance(seconds);
    }

private:
    AudioEngine& m_played;
    AudioEngine& m_reported;
};

/// The runner's events of a window session: what the game plays, stores and changes.
struct SessionEvents {
    SessionEvents(std::ostream& out, std::function<double()> clock, AudioEngine& audio,
                  SettingsStore& store)
        : log(out, std::move(clock)), recordedAudio(log), audio(audio, recordedAudio),
          store(store, log), observer(log) {}
    EventLog log;
    RecordingAudio recordedAudio;
    TeeAudio audio;
    RecordingStore store;
    RecordingDirectorObserver observer;
};

/// The class of the running scene, for the logs of frames; empty without one.
std::string runningSceneName(const Director& director) {
    const Scene* scene = director.runningScene();
    return scene ? scene->layerClassName() : std::string();
}

/// The renderer the options ask for, else the one SUGARPLUM_RENDERER names, else automatic.
RendererKind rendererAsked(const WindowOptions& options, Logger& log) {
    if (options.renderer) {
        return *options.renderer;
    }
    const char* named = std::getenv("SUGARPLUM_RENDERER");
    if (!named || !*named) {
        return RendererKind::Automatic;
    }
    if (auto kind = rendererKindNamed(named)) {
        return *kind;
    }
    log.log(LogPriority::Warn, "render",
            std::string("SUGARPLUM_RENDERER=") + named +
                " is none of auto, software, accelerated; choosing automatically");
    return RendererKind::Automatic;
}

} // namespace

struct WindowSession::Parts {
    explicit Parts(const WindowOptions& options)
        : options(options), seed(options.seed.value_or(clockSeed())),
          platform(seed, options.verbose ? LogPriority::Debug : LogPriority::Info) {}

    /// Returns an error text, empty once the game runs.
    std::string start(const StartUp& startUp);
    /// Opens `file` on `path` unless it is empty; false when not open (one that cannot be
    /// written is logged as `what`, and the session goes on without it).
    template <typename File>
    bool openFile(std::optional<File>& file, const std::string& path, const char* tag,
                  const std::string& what) {
        if (path.empty()) {
            return false;
        }
        file.emplace(path);
        if (!file->isOpen()) {
            platform.log(LogPriority::Error, tag, "cannot write " + what + " " + path);
            file.reset();
            return false;
        }
        return true;
    }
    void pumpEvents(bool& quit);
    /// What is drawn over the scene and its overlays: the turn-the-device card in portrait.
    Node* overlay();
    void runFrame();
    /// Shows the drawn frame: only the rectangles it changed, when it was drawn through them.
    void present();

    WindowOptions options;
    std::uint32_t seed;
    WindowPlatform platform;
    WindowHandles handles;
    std::unique_ptr<AssetResolver> assets;
    std::unique_ptr<MixerAudio> audio;
    std::unique_ptr<SdlTextMeasurer> text;
    std::unique_ptr<SdlImageLoader> images;
    std::unique_ptr<SdlRenderer> drawer;
    std::unique_ptr<StoreLock> storeLock;
    std::unique_ptr<SqliteSettingsStore> store;
    std::unique_ptr<SessionEvents> events;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<RewardShowHost> rewardShows;
    std::unique_ptr<Application> app;
    /// Shown instead of the game while the window is taller than wide; made when needed.
    std::unique_ptr<Sprite> turnCard;
    std::optional<InputRecorder> recorder;
    std::optional<FrameLog> frameLog;
    std::optional<DrawCallWriter> drawLog;
    /// Between the director and the drawer while the draw calls are written.
    std::optional<DrawCallRecorder> drawRecorder;
    WindowInput input{{kWindowWidth, kWindowHeight}};
    StatsMeter meter;
    Fullscreen fullscreen;
    std::vector<InputEvent> queue;
    bool presented = false;
    /// A scene went this frame: its memory is handed back once the frame has run.
    bool releasedPictures = false;
};

std::string WindowSession::Parts::start(const StartUp& startUp) {
    const std::filesystem::path storePath =
        options.storePath.empty() ? defaultStorePath() : std::filesystem::path(options.storePath);
    // Before any window shows: a second game on the store only says so and goes.
    storeLock = std::make_unique<StoreLock>(storePath);
    if (!storeLock->refusal().empty()) {
        return storeLock->refusal();
    }
    std::string why;
    if (std::string error = handles.open(rendererAsked(options, platform), why); !error.empty()) {
        return error;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(handles.renderer, &info);
    platform.log(LogPriority::Info, "render",
                 std::string("drawing with SDL's ") + info.name + " renderer (" + why + ")" +
                     (handles.vsync ? ", paced by the display" : ""));

    assets = std::make_unique<AssetResolver>(options.assetsDir, platform);
    audio = std::make_unique<MixerAudio>(*assets, platform);
    text = std::make_unique<SdlTextMeasurer>(platform);
    // Pictures are decoded in the background from the moment the scenes that show them are
    // built: a fade into a scene hides its decoding.
    images = std::make_unique<SdlImageLoader>(handles.renderer);
    // Presented by the session, which times the whole frame.
    drawer = std::make_unique<SdlRenderer>(
        handles.renderer, *assets, platform,
        SdlRendererOptions{.designSize = {kWindowWidth, kWindowHeight},
                           .present = false,
                           .smooth = {},
                           .damage = options.damage && (info.flags & SDL_RENDERER_SOFTWARE) != 0});
    store = std::make_unique<SqliteSettingsStore>(storePath, platform);
    AudioEngine* gameAudio = audio.get();
    SettingsStore* gameStore = store.get();
    if (options.events) {
        events = std::make_unique<SessionEvents>(
            *options.events, [this] { return engine ? engine->director().time() : 0.0; }, *audio,
            *store);
        platform.setEvents(&events->log);
        gameAudio = &events->audio;
        gameStore = &events->store;
    }
    platform.setOpener(options.openLink);
    platform.setLocale(options.locale);
    engine = std::make_unique<Engine>(
        EngineServices{*gameAudio, *gameStore, platform, *images, *text}, options.assetsDir);
    engine->followLanguage(*assets);
    if (events) {
        engine->director().setObserver(&events->observer);
    }
    // The drawer outlives the engine, whose last scenes may release textures as it goes.
    engine->textures().setReleaseListener([this](const std::string& name) {
        drawer->releaseTexture(name);
        releasedPictures = true;
    });

    if (openFile(recorder, options.recordPath, "record", "the recording")) {
        // What the game starts from, so that the script alone replays the session.
        for (const std::string& key : recorder->writeLaunch(seed, store->contents())) {
            platform.log(LogPriority::Warn, "record",
                         "the stored value " + key + " cannot be written into a script");
        }
    }

    openFile(frameLog, options.frameLogPath, "render", "the frame log");
    if (openFile(drawLog, options.drawLogPath, "render", "the draw call log")) {
        drawRecorder.emplace(*drawer, *assets, *drawLog, Size{kWindowWidth, kWindowHeight}, [this] {
            int w = 0, h = 0;
            SDL_GetRendererOutputSize(handles.renderer, &w, &h);
            return Size{static_cast<float>(w), static_cast<float>(h)};
        });
    }

    if (options.gate) {
        // Its own random source: the game's numbers stay as they would be without it.
        engine->grownUps().installGate(options.gateLook, clockSeed());
        platform.setGate(&engine->grownUps());
    }

    if (options.rewardShows) {
        // The show's sounds are the platform's: played, never reported as the game's.
        rewardShows = std::make_unique<RewardShowHost>(*engine, *audio, options.rewardShows());
        platform.setRewardShows(rewardShows.get());
        // A replay of the recording reports the same outcome at the same frame.
        rewardShows->setOutcomeListener([this](const std::string& outcome) {
            if (recorder) {
                recorder->recordLine("reward " + outcome, engine->director().frame());
            }
        });
    }

    {
        // The first scenes' pictures at the density the window starts with (see runFrame).
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(handles.renderer, &w, &h);
        const Viewport view = Viewport::fit(engine->director().designSize(),
                                            {static_cast<float>(w), static_cast<float>(h)});
        engine->textures().setPixelScale(view.scale >= 1.5f ? 2 : 1);
    }
    app = startUp(*engine);
    if (!app || !app->applicationDidFinishLaunching()) {
        return "the game could not start";
    }
    // No fade hides the first scene's decoding: it is part of the launch, not of a frame.
    images->finishAll();
    Director& director = engine->director();
    // The game's launch switches the overlay off; the command line has the last word.
    director.setDisplayStats(options.stats);

    input = WindowInput(director.designSize());
    int width = kWindowWidth, height = kWindowHeight;
    SDL_GetWindowSize(handles.window, &width, &height);
    input.setWindowSize(width, height);
    return {};
}

void WindowSession::Parts::pumpEvents(bool& quit) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
            quit = true;
        } else if (e.type == SDL_KEYDOWN && e.key.keysym.scancode == SDL_SCANCODE_F11 &&
                   !e.key.repeat) {
            fullscreen.toggle(handles.window);
        }
        if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                                          e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                          e.window.event == SDL_WINDOWEVENT_SHOWN ||
                                          e.window.event == SDL_WINDOWEVENT_RESTORED)) {
            // The window system may have lost what the window showed.
            if (drawer) {
                drawer->redrawAll();
            }
        }
        input.translate(e, queue);
    }
    // The size as SDL has it now: a size change may come without its event (no window manager
    // to send one), and a click must land where the picture shows its target.
    int width = 0, height = 0;
    SDL_GetWindowSize(handles.window, &width, &height);
    input.setWindowSize(width, height);
    input.announce(queue);
}

void WindowSession::Parts::present() {
    if (drawer->drewWholeFrame()) {
        SDL_RenderPresent(handles.renderer);
        return;
    }
    // SDL's software renderer draws onto the window surface: its present is the surface's
    // update, here of the changed rectangles alone.
    SDL_RenderFlush(handles.renderer);
    const std::vector<SDL_Rect>& rects = drawer->changedArea();
    if (!rects.empty()) {
        SDL_UpdateWindowSurfaceRects(handles.window, rects.data(), static_cast<int>(rects.size()));
    }
}

Node* WindowSession::Parts::overlay() {
    if (!input.isPortrait()) {
        turnCard.reset();
        return nullptr;
    }
    if (!turnCard) {
        // Like a scene's pictures: decoded before the frame that shows them.
        TextureCache::SceneBuild build(engine->textures());
        turnCard = Sprite::create(*engine, "o_turn_device.jpg");
        const Size design = engine->director().designSize();
        turnCard->setPosition({design.width / 2, design.height / 2});
    }
    return turnCard.get();
}

void WindowSession::Parts::runFrame() {
    Director& director = engine->director();
    // Input reaches the game before the frame, as the script runner delivers it.
    Overlays& overlays = engine->overlays();
    const ParentGate* gate = engine->grownUps().gate();
    for (const InputEvent& event : queue) {
        // What the gate takes stays out of a recording: the runner has no gate to answer. What
        // the game's own overlays take is replayed to them.
        if (recorder && !(gate && gate->isOpen())) {
            recorder->record(event, director.frame());
        }
        if (overlays.take(event)) {
            continue;
        }
        deliver(event, *engine, *app);
        if (platform.exitStatus()) {
            break;
        }
    }
    queue.clear();
    if (rewardShows && rewardShows->isShown() && rewardShows->elapsed() == 0) {
        // A show's first frame has its pictures, as a scene has its own once its fade is over.
        images->finishAll();
    }
    overlays.advance(director.animationInterval());
    // The game holds still under an overlay (a grown-up asked): no frame runs, so neither its
    // actions nor its timers advance, and a recording counts no frames for the wait.
    if (!platform.exitStatus() && !overlays.holdsGame()) {
        director.tick();
    }
}

WindowSession::WindowSession(const WindowOptions& options, const StartUp& startUp)
    : m_parts(std::make_unique<Parts>(options)) {
    m_error = m_parts->start(startUp);
}

WindowSession::~WindowSession() = default;

std::optional<int> WindowSession::step(int frames) {
    Parts& p = *m_parts;
    const double start = secondsNow();
    bool quit = false;
    p.pumpEvents(quit);
    if (quit) {
        return 0;
    }
    // Pictures decoded since the last frame become textures before this frame can need them.
    p.images->makeFinishedTextures();
    for (int i = 0; i < frames && !p.platform.exitStatus(); ++i) {
        p.runFrame();
    }
    if (p.releasedPictures) {
        p.releasedPictures = false;
        returnFreedMemory();
    }
    Director& director = p.engine->director();
    if (p.recorder) {
        p.recorder->reachFrame(director.frame());
    }
    if (auto status = p.platform.exitStatus()) {
        return status;
    }
    p.presented = false;
    // Drawn while portrait too: the card over the paused game.
    if (frames > 0 && (!p.input.isBackground() || p.input.isPortrait())) {
        Renderer* target = p.drawer.get();
        if (p.drawRecorder) {
            p.drawRecorder->nextFrame(director.frame(), runningSceneName(director));
            target = &*p.drawRecorder;
        }
        director.draw(*target, &p.meter.shown(), p.overlay());
        p.present();
        // Pictures at the screen's own density: scenes built from now on take the 2x set on
        // 1.5 pixels a point and more (a 1080p fullscreen window), the 1x one below.
        p.engine->textures().setPixelScale(p.drawer->viewport().scale >= 1.5f ? 2 : 1);
        if (p.handles.finishDrawing && (p.frameLog || p.options.stats)) {
            // A timed frame ends when its pixels are drawn, not when OpenGL took the work.
            p.handles.finishDrawing();
        }
        const double shown = secondsNow();
        p.meter.frameDone(shown - start, shown);
        if (p.frameLog) {
            p.frameLog->frameShown(director.frame(), shown - start, runningSceneName(director));
        }
        p.presented = true;
    }
    return std::nullopt;
}

bool WindowSession::waitedForDisplay() const {
    return m_parts->presented && m_parts->handles.vsync;
}

Engine& WindowSession::engine() {
    return *m_parts->engine;
}

RewardShowHost* WindowSession::rewardShows() {
    return m_parts->rewardShows.get();
}

MixerAudio& WindowSession::audio() {
    return *m_parts->audio;
}

ParentGate* WindowSession::gate() {
    return m_parts->engine->grownUps().gate();
}

WindowPlatform& WindowSession::platform() {
    return m_parts->platform;
}

SDL_Window* WindowSession::window() {
    return m_parts->handles.window;
}

SDL_Renderer* WindowSession::renderer() {
    return m_parts->handles.renderer;
}

} // namespace sp::sdl
