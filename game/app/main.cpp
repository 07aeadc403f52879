// The sugarplum binary: the game in a window, or headless under a script (--headless).

#include "app/GateLook.h"
#include "app/RequiredAssets.h"
#include "app/StartUp.h"
#include "headless/HeadlessSession.h"
#include "headless/Screenshooter.h"
#include "runtime/Application.h"
#include "runtime/Engine.h"
#include "sdl/Backend.h"
#include "services/AssetResolver.h"
#include "services/TextMeasurer.h"
#include "shop/RewardShows.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

// The command line as given, before defaults: an empty string or empty optional means the option
// was absent. The defaults are filled in later because a window and a headless run choose
// different ones.
struct Options {
    bool headless = false;
    std::string script;
    std::string store;
    // Optional because 0 is a seed a player may ask for, so no number is left to mean "not given".
    std::optional<std::uint32_t> seed;
    std::string assets;
    std::string record;
    bool stats = false;
    bool verbose = false;
    bool noGate = false;
    bool noDamage = false;
    std::optional<sp::sdl::RendererKind> renderer;
    std::string frameLog;
    std::string drawLog;
    std::string lang;
};

constexpr const char* kUsage =
    "usage: sugarplum [--headless] [--script FILE|-] [--store PATH] [--seed N]\n"
    "                 [--assets DIR] [--record FILE] [--stats] [--verbose]\n"
    "                 [--no-gate] [--renderer auto|software|accelerated] [--frame-log FILE]\n"
    "                 [--draw-log FILE] [--lang CODE] [--no-damage]\n";

// Begins with a blank line because it is printed straight after kUsage. The headless defaults it
// quotes, seed 1 and language en, are set in runHeadless and have to change together with this
// text.
constexpr const char* kHelp =
    "\n"
    "Plays Sugarplum in a window, or headless on a virtual clock driven by a script.\n"
    "\n"
    "options:\n"
    "  --headless        no window and no sound: run --script and print what the game does\n"
    "                    as JSON lines\n"
    "  --script FILE|-   the script to run headless (- reads standard input)\n"
    "  --store PATH      the settings store file (window default:\n"
    "                    $XDG_DATA_HOME/sugarplum/settings.sqlite; headless default: a new\n"
    "                    store in memory)\n"
    "  --seed N          seeds the game's random numbers (window default: the clock;\n"
    "                    headless default: 1)\n"
    "  --assets DIR      where the built assets are (default: assets beside the binary)\n"
    "  --record FILE     writes the window session as a script that --headless --script\n"
    "                    FILE replays\n"
    "  --stats           shows frames per second and frame time in the window\n"
    "  --verbose         also prints the debug lines of the log\n"
    "  --no-gate         links open at once, without the grown-ups' question (kiosks;\n"
    "                    also SUGARPLUM_NO_GATE=1 in the environment)\n"
    "  --renderer KIND   draws with SDL's software or accelerated renderer (default auto:\n"
    "                    software where the only OpenGL is a software rasteriser such as\n"
    "                    llvmpipe; the environment's SUGARPLUM_RENDERER may name it too)\n"
    "  --frame-log FILE  writes each frame's number, time shown, duration and scene to FILE\n"
    "  --draw-log FILE   writes each frame's draw calls to FILE, in window pixels with the\n"
    "                    pictures as stored (what bench/floor replays)\n"
    "  --lang CODE       the language the game takes for the system's (en, es, fr, ...; window\n"
    "                    default: the desktop's; headless default: en); a grown-up's choice in\n"
    "                    the game comes first, and a language without a pack speaks English\n"
    "  --no-damage       redraws the whole window every frame, not only what changed (also\n"
    "                    SUGARPLUM_NO_DAMAGE=1 in the environment)\n"
    "  -h, --help        shows this text\n"
    "\n"
    "in the window:\n"
    "  F11                    fullscreen on and off\n"
    "  Escape, Backspace      the back key\n"
    "  swipe in from an edge  the back key too: a drag that starts at the left or right\n"
    "                         edge of the screen and goes inward (touch or mouse)\n"
    "  mouse, touch           the left button or one finger is the child's finger\n"
    "  links                  the store and web links ask a grown-up a sum first;\n"
    "                         cancel or the back key closes the question\n";

// Returns the exit status for a bad command line, so a caller can report and set its status in one
// statement. Errors go to standard error, which keeps them out of the JSON lines a headless run
// prints.
int usageError(const std::string& what) {
    std::cerr << "sugarplum: " << what << "\n" << kUsage;
    return 2;
}

// Reads the arguments from left to right; a repeated option overwrites the earlier one. An empty
// result means the program ends now with `status` as its exit code: 0 after the help, 2 after an
// error. The first argument that ends the parse wins, so an unknown option ahead of --help gives
// the error and not the help.
std::optional<Options> parse(int argc, char** argv, int& status) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument whatever it looks like, which is how `--script -` gets its dash.
        // On false, `status` is already set and the caller only has to return.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                status = usageError(arg + " needs a value");
                return false;
            }
            // Moving `i` here makes the loop skip the value instead of reading it as an option.
            out = argv[++i];
            return true;
        };
        std::string seed;
        if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--stats") {
            o.stats = true;
        } else if (arg == "--verbose") {
            o.verbose = true;
        } else if (arg == "--no-gate") {
            o.noGate = true;
        } else if (arg == "--no-damage") {
            o.noDamage = true;
        } else if (arg == "--script") {
            if (!value(o.script)) {
                return std::nullopt;
            }
        } else if (arg == "--store") {
            if (!value(o.store)) {
                return std::nullopt;
            }
        } else if (arg == "--assets") {
            if (!value(o.assets)) {
                return std::nullopt;
            }
        } else if (arg == "--record") {
            if (!value(o.record)) {
                return std::nullopt;
            }
        } else if (arg == "--lang") {
            if (!value(o.lang)) {
                return std::nullopt;
            }
            // The code is used for this check only; o.lang keeps the text as it was typed, region
            // included.
            if (sp::languageCodeOf(o.lang).empty()) {
                status = usageError("--lang takes a language code such as en, es or pt-BR");
                return std::nullopt;
            }
        } else if (arg == "--frame-log") {
            if (!value(o.frameLog)) {
                return std::nullopt;
            }
        } else if (arg == "--draw-log") {
            if (!value(o.drawLog)) {
                return std::nullopt;
            }
        } else if (arg == "--renderer") {
            std::string kind;
            if (!value(kind)) {
                return std::nullopt;
            }
            // An unknown name comes back empty and is refused here, so an empty o.renderer later
            // on can only mean that the option was not given.
            o.renderer = sp::sdl::rendererKindNamed(kind);
            if (!o.renderer) {
                status = usageError("--renderer takes auto, software or accelerated");
                return std::nullopt;
            }
        } else if (arg == "--seed") {
            if (!value(seed)) {
                return std::nullopt;
            }
            std::uint32_t n = 0;
            auto [p, ec] = std::from_chars(seed.data(), seed.data() + seed.size(), n);
            // Both tests are needed: 4294967296 overflows and sets `ec`, while "12x" converts to
            // 12 without an error and is caught only because `p` stops at the x. A minus sign or
            // an empty text fails the conversion as well.
            if (ec != std::errc() || p != seed.data() + seed.size()) {
                status = usageError("--seed takes a whole number from 0 to 4294967295");
                return std::nullopt;
            }
            o.seed = n;
        } else if (arg == "--help" || arg == "-h") {
            std::cout << kUsage << kHelp;
            status = 0;
            return std::nullopt;
        } else {
            status = usageError("unknown option " + arg);
            return std::nullopt;
        }
    }
    // Checked after the loop so that --headless and --script may come in either order.
    if (o.headless && o.script.empty()) {
        status = usageError("--headless needs --script FILE (or - for standard input)");
        return std::nullopt;
    }
    if (!o.headless && !o.script.empty()) {
        status = usageError("--script goes with --headless");
        return std::nullopt;
    }
    return o;
}

// The assets directory beside the binary: a binary at /opt/game/sugarplum gives /opt/game/assets.
// The link in /proc names the real file, so starting the game through PATH or a symbolic link
// finds the same directory.
std::string defaultAssetsDir(const char* argv0) {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        // Without that link the path is built from the name the program was started by, and a
        // relative name then depends on the working directory.
        self = std::filesystem::absolute(argv0, ec);
    }
    return (self.parent_path() / "assets").string();
}

// Runs the script against a session that prints to standard output, and returns the session's
// result as the exit status. A script that cannot be read gives 2, like a bad command line.
int runHeadless(const Options& o) {
    // Declared outside the branch because `script` may point to it until the run is over.
    std::ifstream file;
    std::istream* script = &std::cin;
    if (o.script != "-") {
        std::error_code error;
        // Linux lets a directory be opened for reading and fails only at the first read, so the
        // test after open() would not notice one. With `error` passed, a path that cannot be
        // examined does not throw and is left for open() to report.
        if (std::filesystem::is_directory(o.script, error)) {
            std::cerr << "sugarplum: the script " << o.script << " is a directory\n";
            return 2;
        }
        file.open(o.script, std::ios::binary);
        if (!file) {
            std::cerr << "sugarplum: cannot read the script " << o.script << "\n";
            return 2;
        }
        script = &file;
    }

    // A fixed seed and language stand in for absent options, so a run does not vary with the clock
    // or the desktop's settings.
    sp::HeadlessSession session(
        std::cout,
        {o.seed.value_or(1), o.store, o.assets, 0, o.lang.empty() ? std::string("en") : o.lang},
        sp::sdl::makeTextMeasurer(), &sugarplum::startUp, &sp::sdl::makeScreenshooter);
    return session.run(*script, std::cerr);
}

} // namespace

// Settles the options, then the assets, and only then picks the headless or the window run, so
// both modes refuse to start without the required files. Trouble with the assets exits with 1, a
// bad command line with 2.
int main(int argc, char** argv) {
    int status = 0;
    std::optional<Options> options = parse(argc, argv, status);
    if (!options) {
        return status;
    }
    if (options->assets.empty()) {
        options->assets = defaultAssetsDir(argv[0]);
    }
    // Tested before the single files, since a wrong directory would otherwise be reported as a
    // list of every required file.
    if (!std::filesystem::is_directory(options->assets)) {
        std::cerr << "sugarplum: the assets directory " << options->assets
                  << " is missing (build the game, or name it with --assets DIR)\n";
        return 1;
    }
    if (const auto missing = sugarplum::missingRequiredAssets(options->assets); !missing.empty()) {
        std::cerr << "sugarplum: the assets directory " << options->assets
                  << " lacks the game's files (";
        for (std::size_t i = 0; i < missing.size(); ++i) {
            std::cerr << (i ? ", " : "") << missing[i];
        }
        std::cerr << "); build the game, or name its assets with --assets DIR\n";
        return 1;
    }
    if (options->headless) {
        // Options that concern the window, such as --record and --renderer, are accepted in a
        // headless run but not passed on, and the environment variables below are not read.
        return runHeadless(*options);
    }
    sp::sdl::WindowOptions window;
    window.assetsDir = options->assets;
    window.storePath = options->store;
    // Handed over still optional, so the window can tell "no seed given" from a seed of 0.
    window.seed = options->seed;
    window.recordPath = options->record;
    window.stats = options->stats;
    window.verbose = options->verbose;
    const char* noGate = std::getenv("SUGARPLUM_NO_GATE");
    // The flag or the variable alone is enough to turn the gate off. An unset variable, an empty
    // one and "0" leave it on; any other text, even "no", turns it off. The null test has to come
    // first, because the other two read the text.
    window.gate = !options->noGate && !(noGate && *noGate && std::string(noGate) != "0");
    window.gateLook = sugarplum::gateLook();
    window.rewardShows = &sugarplum::makeRewardShows;
    window.renderer = options->renderer;
    window.frameLogPath = options->frameLog;
    window.drawLogPath = options->drawLog;
    window.locale = options->lang;
    const char* noDamage = std::getenv("SUGARPLUM_NO_DAMAGE");
    // Follows the same rule as the gate: SUGARPLUM_NO_DAMAGE=1 makes this false, and
    // SUGARPLUM_NO_DAMAGE=0 leaves the decision to the flag.
    window.damage = !options->noDamage && !(noDamage && *noDamage && std::string(noDamage) != "0");
    return sp::sdl::runWindow(window,
                              [](sp::Engine& engine) { return sugarplum::startUp(engine); });
}
