// The web build: the same engine and game on the page's canvas, driven by animation frames.
#include "web/WebMain.h"

#include "gate/GrownUps.h"
#include "gate/ParentGate.h"
#include "platform/FixedStep.h"
#include "platform/InputEvent.h"
#include "platform/ScreenTouches.h"
#include "reward/RewardShowHost.h"
#include "runtime/Application.h"
#include "runtime/Engine.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "services/AssetResolver.h"
#include "web/WebRenderer.h"
#include "web/WebServices.h"
#include "web/WebSettingsStore.h"

#include <emscripten.h>

#include <cmath>
#include <optional>
#include <vector>

namespace sp::web {

namespace {

constexpr const char* kAssetsDir = "/assets";
constexpr Size kDesignSize{1096, 640};

// clang-format off
EM_JS(void, spw_start_loading, (), {
    SugarplumWeb.initCanvas(Module.canvas);
    SugarplumWeb.initInput();
    SugarplumWeb.initScreen();
    // The saved progress is read only once this tab holds the game: another tab may be
    // writing it until then.
    SugarplumWeb.claimGame().then(() => Promise.all([
        SugarplumWeb.openStore(),
        SugarplumWeb.loadMedia(FS, '/assets', Module.onMediaProgress)])).then(() => {
        SugarplumWeb.setInput((kind, x, y, key) =>
            Module.ccall('sp_web_input', null, ['number', 'number', 'number', 'string'],
                         [kind, x, y, key]));
        const seed = Module.sugarplumSeed !== undefined ? Module.sugarplumSeed
                                                        : Math.floor(Math.random() * 4294967295);
        Module.ccall('sp_web_ready', null, ['number', 'number', 'number', 'number'],
                     [seed >>> 0, Module.sugarplumManualFrames ? 1 : 0,
                      Module.sugarplumNoGate ? 0 : 1, Module.sugarplumNoDamage ? 0 : 1]);
        SugarplumWeb.started();
        if (Module.onGameReady) Module.onGameReady();
    });
});
EM_JS(int, spw_paused, (), { return SugarplumWeb.paused() ? 1 : 0; });
EM_JS(int, spw_picture_scale, (), { return SugarplumWeb.state.pictureScale; });
EM_JS(void, spw_canvas_size, (float* size), {
    HEAPF32[size >> 2] = Module.canvas.width;
    HEAPF32[(size >> 2) + 1] = Module.canvas.height;
});
EM_JS(void, spw_game_ended, (int status), {
    if (Module.onGameEnded) Module.onGameEnded(status);
});
// clang-format on

/// Everything the running game needs, made once the media are loaded.
struct WebGame {
    WebPlatform platform;
    AssetResolver assets{kAssetsDir, platform};
    WebAudio audio;
    WebTextMeasurer text;
    WebImageLoader images;
    WebRenderer renderer{assets, platform, kDesignSize};
    WebSettingsStore store{platform};
    Engine engine{{audio, store, platform, images, text}, kAssetsDir};
    std::unique_ptr<RewardShowHost> rewardShows;
    std::unique_ptr<Application> app;
    FixedStep step{1.0 / 60.0};
    std::vector<InputEvent> queue;
    /// The same mapping and edge swipe as the window's.
    ScreenTouches touches{kDesignSize};
    double last = 0;
    bool ended = false;

    explicit WebGame(std::uint32_t seed) : platform(seed) {
        engine.followLanguage(assets);
        // The page downloaded the pictures of one density (see choosePictureScale).
        engine.textures().setPixelScale(spw_picture_scale());
        // The renderer outlives the engine's last scenes, which release textures as they go.
        engine.textures().setReleaseListener(
            [this](const std::string& name) { renderer.releaseTexture(name); });
    }

    /// Runs one frame: the input gathered since the last (an overlay takes it first), then the
    /// game's tick unless an overlay holds the game still.
    void runFrame() {
        Overlays& overlays = engine.overlays();
        for (const InputEvent& event : queue) {
            // What the platform shows over the game (the gate, a reward show) takes the input.
            if (overlays.take(event)) {
                continue;
            }
            deliver(event, engine, *app);
            if (platform.exitStatus()) {
                break;
            }
        }
        queue.clear();
        overlays.advance(engine.director().animationInterval());
        if (!platform.exitStatus() && !overlays.holdsGame()) {
            engine.director().tick();
        }
    }

    void draw() { engine.director().draw(renderer, nullptr); }

    /// Stops everything once the game has ended itself (the exit dialog's "yes").
    bool checkEnded() {
        if (!ended && platform.exitStatus()) {
            ended = true;
            audio.stopAllEffects();
            audio.stopBackgroundMusic();
            emscripten_cancel_main_loop();
            spw_game_ended(*platform.exitStatus());
        }
        return ended;
    }
};

StartUp g_startUp;
GateLook g_gateLook;
RewardShowFactory g_rewardShows;
std::unique_ptr<WebGame> g_game;

double nowSec() {
    return emscripten_get_now() / 1000.0;
}

void animationFrame() {
    WebGame& game = *g_game;
    const double now = nowSec();
    if (spw_paused()) {
        // The turn-the-device card is up: nothing advances, and the wait is not caught up.
        game.last = now;
        return;
    }
    const int frames = game.step.advance(now - game.last);
    game.last = now;
    for (int i = 0; i < frames && !game.platform.exitStatus(); ++i) {
        game.runFrame();
    }
    if (game.checkEnded()) {
        return;
    }
    if (frames > 0) {
        game.draw();
    }
}

} // namespace

void runWeb(StartUp startUp, GateLook gateLook, RewardShowFactory rewardShows) {
    g_startUp = std::move(startUp);
    g_gateLook = std::move(gateLook);
    g_rewardShows = std::move(rewardShows);
    spw_start_loading();
}

} // namespace sp::web

using sp::web::g_game;

extern "C" {

/// The media are loaded: the game launches. With `manualFrames` the page runs frames itself
/// (through sp_web_step), as the tests do to reach exact frames. `gated`: links and the
/// grown-ups' corner wait for the gate. Without `damage` every frame redraws the whole canvas.
EMSCRIPTEN_KEEPALIVE void sp_web_ready(unsigned seed, int manualFrames, int gated, int damage) {
    g_game = std::make_unique<sp::web::WebGame>(seed);
    sp::web::WebGame& game = *g_game;
    game.renderer.setDamage(damage != 0);
    if (gated) {
        // Its own random source: the game's numbers stay as they would be without it.
        game.engine.grownUps().installGate(sp::web::g_gateLook, seed ^ 0x9e3779b9u);
        game.platform.setGate(&game.engine.grownUps());
    }
    if (sp::web::g_rewardShows) {
        game.rewardShows =
            std::make_unique<sp::RewardShowHost>(game.engine, game.audio, sp::web::g_rewardShows());
        game.platform.setRewardShows(game.rewardShows.get());
    }
    game.app = sp::web::g_startUp(game.engine);
    if (!game.app || !game.app->applicationDidFinishLaunching()) {
        game.platform.log(sp::LogPriority::Error, "app", "the game could not start");
        return;
    }
    game.engine.director().setDisplayStats(false);
    game.last = sp::web::nowSec();
    if (!manualFrames) {
        emscripten_set_main_loop(&sp::web::animationFrame, 0, 0);
    }
}

/// One piece of input from the page (kinds as InputEvent::Kind; touches at canvas pixels, y
/// down); delivered before the next frame.
EMSCRIPTEN_KEEPALIVE void sp_web_input(int kind, float x, float y, const char* key) {
    if (!g_game || kind < 0 || kind > static_cast<int>(sp::InputEvent::Kind::Foreground)) {
        return;
    }
    sp::InputEvent event;
    event.kind = static_cast<sp::InputEvent::Kind>(kind);
    event.key = key ? key : "";
    using Kind = sp::InputEvent::Kind;
    if (event.kind == Kind::Down || event.kind == Kind::Move || event.kind == Kind::Up) {
        // Touches come in canvas pixels: mapped as the window maps its own.
        float size[2] = {1, 1};
        sp::web::spw_canvas_size(size);
        g_game->touches.setScreenSize({size[0], size[1]});
        g_game->touches.touch(event.kind, {x, y}, g_game->queue);
        return;
    }
    if (event.kind == Kind::Background || event.kind == Kind::Foreground) {
        // A hidden page runs no animation frames: the game hears of it at once. Time spent in
        // the background is not caught up.
        deliver(event, g_game->engine, *g_game->app);
        g_game->last = sp::web::nowSec();
        return;
    }
    g_game->queue.push_back(event);
}

/// Runs `frames` frames and draws the last; returns the milliseconds the frames and the
/// drawing took.
EMSCRIPTEN_KEEPALIVE double sp_web_step(int frames) {
    if (!g_game || g_game->ended || sp::web::spw_paused()) {
        return 0;
    }
    const double start = emscripten_get_now();
    for (int i = 0; i < frames && !g_game->platform.exitStatus(); ++i) {
        g_game->runFrame();
    }
    if (!g_game->checkEnded()) {
        g_game->draw();
    }
    return emscripten_get_now() - start;
}

/// The layer class of the running scene ("Home", "Play3", ...).
EMSCRIPTEN_KEEPALIVE const char* sp_web_scene() {
    static std::string name;
    sp::Scene* scene = g_game ? g_game->engine.director().runningScene() : nullptr;
    name = scene ? scene->layerClassName() : "";
    return name.c_str();
}

/// The stored int `key` as the game reads it (0 when absent).
EMSCRIPTEN_KEEPALIVE int sp_web_stored_int(const char* key) {
    return g_game && key ? g_game->engine.store().getInt(key, 0) : 0;
}

/// The grown-ups' gate as the page's tests see it: {"open", "locked", "question", "keys"}, the
/// keys' design points by key (the digits, erase, cancel); "null" without a gate.
EMSCRIPTEN_KEEPALIVE const char* sp_web_gate() {
    static std::string json;
    const sp::ParentGate* gate = g_game ? g_game->engine.grownUps().gate() : nullptr;
    if (!gate) {
        return "null";
    }
    json = std::string("{\"open\":") + (gate->isOpen() ? "true" : "false") +
           ",\"locked\":" + (gate->isLocked() ? "true" : "false") + ",\"question\":\"" +
           gate->question() + "\",\"keys\":[";
    for (int key = 0; key <= sp::ParentGate::kCancel; ++key) {
        const sp::Vec2 at = gate->keyPoint(key);
        json += (key ? ",[" : "[") + std::to_string(at.x) + "," + std::to_string(at.y) + "]";
    }
    json += "]}";
    return json.c_str();
}

/// The reward show as the page's tests see it: {"shown", "elapsed", "duration", "close" (the
/// close button's design point), "backdrop" (its first picture)}; "null" without reward shows.
EMSCRIPTEN_KEEPALIVE const char* sp_web_reward_show() {
    static std::string json;
    sp::RewardShowHost* shows = g_game ? g_game->rewardShows.get() : nullptr;
    if (!shows) {
        return "null";
    }
    std::string backdrop;
    if (sp::Node* root = shows->root();
        root && !root->children().empty() && !root->children()[0]->children().empty()) {
        if (auto* sprite = dynamic_cast<sp::Sprite*>(root->children()[0]->children()[0].get())) {
            backdrop = sprite->imageName();
        }
    }
    const sp::Vec2 close = shows->closePoint();
    json = std::string("{\"shown\":") + (shows->isShown() ? "true" : "false") +
           ",\"elapsed\":" + std::to_string(shows->elapsed()) +
           ",\"duration\":" + std::to_string(shows->duration()) + ",\"close\":[" +
           std::to_string(close.x) + "," + std::to_string(close.y) + "],\"backdrop\":\"" +
           backdrop + "\"}";
    return json.c_str();
}

/// Draws the last frame again over the whole canvas; returns whether it had been drawn whole.
EMSCRIPTEN_KEEPALIVE int sp_web_redraw_whole() {
    if (!g_game) {
        return 0;
    }
    const bool whole = g_game->renderer.drewWholeFrame();
    g_game->renderer.redrawWhole();
    return whole ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE double sp_web_frame() {
    return g_game ? static_cast<double>(g_game->engine.director().frame()) : 0;
}

} // extern "C"
