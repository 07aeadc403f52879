#pragma once

#include "gate/GateLook.h"
#include "reward/RewardShow.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

namespace sp {

class Application;
class Engine;
class Logger;
class Screenshooter;
class TextMeasurer;

namespace sdl {

/// Which of SDL's renderers the window draws with.
enum class RendererKind {
    /// The accelerated renderer on a real graphics card; SDL's software renderer onto the
    /// window surface where the only OpenGL is a software rasteriser (llvmpipe, softpipe),
    /// which costs more than drawing in software outright.
    Automatic,
    Software,
    Accelerated,
};

/// "auto", "software" or "accelerated"; nothing for another word.
std::optional<RendererKind> rendererKindNamed(const std::string& name);

/// How the window build starts.
struct WindowOptions {
    std::string assetsDir;
    std::string storePath;
    std::optional<std::uint32_t> seed;
    /// Where the player's input is written as a script; empty: not recorded.
    std::string recordPath;
    bool stats = false;
    /// Debug lines (every message to the platform side, for one) go to standard error too.
    bool verbose = false;
    /// A link the game hands over opens only once a grown-up has answered the gate's question
    /// (off for kiosk set-ups: --no-gate).
    bool gate = true;
    /// How the gate looks: the game's font and pictures.
    GateLook gateLook;
    /// Makes the reward shows the window plays for a rewarded video; unset: none, the game goes
    /// on without videos.
    std::function<std::unique_ptr<RewardShowMaker>()> rewardShows;
    /// Opens links in place of the desktop's URL handler (tests); unset: the desktop's.
    std::function<void(const std::string& link)> openLink;
    /// Where the script runner's events of what the game does in the window go, so a session
    /// can be set beside its replay (tests); null: nowhere.
    std::ostream* events = nullptr;
    /// Which renderer draws; unset: as the environment's SUGARPLUM_RENDERER says, automatic
    /// without it.
    std::optional<RendererKind> renderer;
    /// Where each drawn frame's time and running scene are written; empty: nowhere.
    std::string frameLogPath;
    /// Where each drawn frame's calls are written, in output pixels with the pictures as
    /// stored (see DrawCallRecorder); empty: nowhere.
    std::string drawLogPath;
    /// The locale the game takes for the system's (--lang); empty: the desktop's own.
    std::string locale;
    /// On SDL's software renderer, each frame redraws and presents only the rectangles that
    /// changed (--no-damage: the whole window); the accelerated renderer redraws everything.
    bool damage = true;
};

/// Creates the game's application object once the engine exists (the start-up hook).
using StartUp = std::function<std::unique_ptr<Application>(Engine&)>;

/// Runs the game in a window until it ends; returns the exit status.
int runWindow(const WindowOptions& options, const StartUp& startUp);

/// Measures label texts with the real fonts (needs no display); an unreadable font is reported
/// once on standard error and measured approximately.
std::unique_ptr<TextMeasurer> makeTextMeasurer();
/// The same, reporting through `log` (which must outlive the measurer).
std::unique_ptr<TextMeasurer> makeTextMeasurer(Logger& log);

/// Renders frames off-screen for the script runner's `screenshot` (needs no display); null
/// when no software renderer can be made. It becomes the engine's texture release listener.
std::unique_ptr<Screenshooter> makeScreenshooter(Engine& engine);

} // namespace sdl
} // namespace sp
