// Particle definition files of any bytes: read, and when accepted, emitted and run for a few
// seconds, as a scene would.

#include "FuzzFiles.h"

#include "events/EventLog.h"
#include "events/RecordingServices.h"
#include "runtime/Engine.h"
#include "scene/ParticleDef.h"
#include "scene/ParticleSystem.h"
#include "services/ImageLoader.h"
#include "services/MemorySettingsStore.h"
#include "services/TextMeasurer.h"

#include <cstdint>
#include <sstream>

namespace {

// Answers every load with no image, whatever path is asked for, so no picture file has to exist
// beside the input.
struct NoImages final : sp::ImageLoader {
    std::optional<sp::LoadedImage> load(const std::string&) override { return std::nullopt; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path file = spfuzz::scratchDir() / "input.plist";
    spfuzz::writeInput(file, data, size);

    std::ostringstream out;
    // The clock stands at 0.0, so event times don't vary between runs; the text collects in `out`,
    // which is never read here.
    sp::EventLog events(out, [] { return 0.0; });
    sp::RecordingAudio audio(events);
    sp::RecordingPlatform platform(events, 1);
    sp::MemorySettingsStore store;
    NoImages images;
    sp::ApproximateTextMeasurer text;
    sp::Engine engine({audio, store, platform, images, text}, spfuzz::scratchDir().string());

    // A rejected file is a normal result, not a failure: the run ends before any system is made.
    std::optional<sp::ParticleDef> def = sp::ParticleDef::load(file.string(), platform);
    if (!def) {
        return 0;
    }
    sp::ParticleSystem system(engine, "input.plist", def);
    system.resetSystem();
    // 180 steps of 1/60 s make 3 seconds of emission.
    for (int frame = 0; frame < 180; ++frame) {
        system.update(1.0 / 60.0);
    }
    // After the stop, one step of a whole second, 60 times the usual one, updates what is left.
    system.stopSystem();
    system.update(1.0);
    return 0;
}
