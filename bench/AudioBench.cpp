// The play of a sound effect through the window's audio engine. At its first play (or the first
// after its scene let it go) the effect is decoded on the engine's worker: the call costs the
// frame next to nothing and the effect starts once decoded ("start"). Decoded, it starts within
// the call. The device is SDL's dummy one, which takes the same decoded sound as a real one.

#include "sdl/BackgroundWorker.h"
#include "sdl/MixerAudio.h"
#include "sdl/StderrLog.h"
#include "services/AssetResolver.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

void effectPlay(benchmark::State& state, const std::string& file, bool decoded) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    sp::sdl::StderrLog log(sp::LogPriority::Warn);
    sp::AssetResolver assets(SP_ASSETS_DIR, log);
    sp::sdl::MixerAudio audio(assets, log);
    if (!audio.hasDevice()) {
        state.SkipWithError("no audio device");
        return;
    }
    if (decoded) {
        audio.playEffect(file, false, 1.0f, 0.0f, 1.0f);
        audio.decoder()->drain();
    }
    double call = 0;
    for (auto _ : state) {
        const auto asked = Clock::now();
        audio.playEffect(file, false, 1.0f, 0.0f, 1.0f);
        const auto returned = Clock::now();
        // The worker starts the effect as its decode ends.
        audio.decoder()->drain();
        state.SetIterationTime(seconds(Clock::now() - asked));
        call += seconds(returned - asked);
        audio.stopAllEffects();
        if (!decoded) {
            audio.releaseIdle();
        }
    }
    state.counters["call_us"] = 1e6 * call / static_cast<double>(state.iterations());
}

struct Registered {
    Registered() {
        // The shortest click, the home menu's first voice line, the longest effect, a loop.
        for (const char* file :
             {"m_click.mp3", "m_selection.mp3", "m_scene_done.mp3", "m_fire.mp3"}) {
            for (bool decoded : {false, true}) {
                benchmark::RegisterBenchmark(
                    (std::string("EffectPlay/") + (decoded ? "Decoded/" : "First/") + file).c_str(),
                    effectPlay, file, decoded)
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond);
            }
        }
    }
} registered;

} // namespace
