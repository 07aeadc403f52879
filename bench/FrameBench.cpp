/*
 * Times one director tick over a built scene, with no drawing. A stage fills a layer with
 * endlessly animated sprites and particle effects, hands the scene to the engine's director and
 * ticks it until it is warm. The benchmark then ticks the same stage once per iteration, so
 * building and warming stay outside the measured loop. Sprite and effect counts come from the
 * benchmark's arguments.
 */
#include "action/Actions.h"
#include "events/EventLog.h"
#include "events/RecordingServices.h"
#include "runtime/Engine.h"
#include "scene/Layer.h"
#include "scene/ParticleDef.h"
#include "scene/ParticleSystem.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "services/ImageLoader.h"
#include "services/MemorySettingsStore.h"
#include "services/TextMeasurer.h"

#include <benchmark/benchmark.h>

#include <sstream>

namespace {

namespace act = sp::act;

/// Every picture is a 32 x 32 one; no file is read.
struct SizedImages final : sp::ImageLoader {
    std::optional<sp::LoadedImage> load(const std::string&) override {
        return sp::LoadedImage{{32, 32}, nullptr};
    }
};

/// An engine over recording services, running one layer with `sprites` animated sprites and
/// `effects` particle effects.
struct Stage {
    Stage(int sprites, int effects) {
        auto scene = sp::Scene::create(engine);
        auto* layer = scene->addChild(std::make_unique<sp::Layer>(engine));
        for (int i = 0; i < sprites; ++i) {
            // Fifty to a row: sprite 57 is at x 140, y 15. The second argument cycles through 0, 1
            // and 2.
            auto* s = layer->addChild(sp::Sprite::create(engine, "dot.png"), i % 3);
            s->setPosition({static_cast<float>(i % 50) * 20, static_cast<float>(i / 50) * 15});
            // One round lasts 2 s. Moves and scales cancel out, so sprites never drift; only the
            // quarter turn adds up.
            s->runAction(act::repeatForever(act::sequence(
                act::moveBy(0.5, {20, 0}), act::scaleTo(0.25, 1.5f), act::rotateBy(0.5, 90),
                act::scaleTo(0.25, 1.0f), act::moveBy(0.5, {-20, 0}))));
        }
        sp::ParticleDef def;
        def.texture = "dot.png";
        def.maxParticles = 200;
        def.lifespan = 1.0f;
        def.angleVariance = 180;
        def.gravityY = -50;
        for (int i = 0; i < effects; ++i) {
            auto* p = layer->addChild(std::make_unique<sp::ParticleSystem>(engine, "bench", def));
            p->setPosition({static_cast<float>(100 + 200 * i), 300});
            p->resetSystem();
        }
        engine.director().runWithScene(std::move(scene));
        for (int i = 0; i < 120; ++i) {
            engine.director().tick(); // effects reach their steady number of particles
        }
    }

    std::ostringstream out;
    sp::EventLog log{out, [] { return 0.0; }};
    sp::RecordingAudio audio{log};
    sp::RecordingPlatform platform{log, 1};
    sp::MemorySettingsStore store;
    SizedImages images;
    sp::ApproximateTextMeasurer text;
    // Declared last, so the services it is given are built before it and destroyed after it.
    sp::Engine engine{{audio, store, platform, images, text}, "assets"};
};

// The goal: a frame of 2,000 animated sprites well under 5 % of 1/60 s (833 us).
void BM_FrameOfAnimatedSprites(benchmark::State& state) {
    Stage stage(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        stage.engine.director().tick();
    }
    // Items are sprites times iterations; effects are not counted, so the 2000/5 run reports 2000
    // items a frame.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameOfAnimatedSprites)
    ->ArgNames({"sprites", "effects"})
    ->Args({2000, 0})
    ->Args({2000, 5})
    ->Args({200, 0})
    ->Unit(benchmark::kMicrosecond);

} // namespace
