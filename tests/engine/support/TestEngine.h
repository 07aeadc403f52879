#pragma once

#include "events/EventLog.h"
#include "events/RecordingServices.h"
#include "runtime/Engine.h"
#include "scene/Layer.h"
#include "scene/Scene.h"
#include "services/ImageLoader.h"
#include "services/MemorySettingsStore.h"
#include "services/TextMeasurer.h"
#include "support/Json.h"

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace sptest {

/// Pictures without files: a size for each known name, nothing for the others.
class FakeImages final : public sp::ImageLoader {
public:
    /// The directory the fake engine resolves asset names into.
    static constexpr const char* kDir = "assets";

    std::string dir = kDir;
    std::map<std::string, sp::Size> sizes;
    /// Every path the cache asked for, in order.
    std::vector<std::string> requested;

    std::optional<sp::LoadedImage> load(const std::string& path) override {
        requested.push_back(path);
        const std::string prefix = dir + "/";
        if (path.rfind(prefix, 0) != 0) {
            return std::nullopt;
        }
        auto it = sizes.find(path.substr(prefix.size()));
        if (it == sizes.end()) {
            return std::nullopt;
        }
        return sp::LoadedImage{it->second, nullptr};
    }
};

/// A plain layer with a class name, so scene events name it.
class NamedLayer : public sp::Layer {
public:
    NamedLayer(sp::Engine& engine, std::string name) : Layer(engine), m_name(std::move(name)) {}
    const char* className() const override { return m_name.c_str(); }

private:
    std::string m_name;
};

/// A node that tells when it is destroyed.
class Probe final : public sp::Node {
public:
    Probe(sp::Engine& engine, bool& destroyed) : Node(engine), m_destroyed(destroyed) {
        m_destroyed = false;
    }
    ~Probe() override { m_destroyed = true; }

private:
    bool& m_destroyed;
};

/// The engine over fake pictures, approximate text, a memory store and recording audio and
/// platform, all printing to one event log; the test drives frames and touches.
class TestEngine {
public:
    explicit TestEngine(const std::string& assetsDir = FakeImages::kDir)
        : engine({audio, store, platform, images, text}, assetsDir) {
        images.dir = assetsDir;
        engine.director().setObserver(&observer);
    }

    /// Runs (or replaces without fade) a new scene holding one layer named `name`.
    NamedLayer* runLayer(const std::string& name = "Test") {
        auto scene = sp::Scene::create(engine);
        auto* layer = scene->addChild(std::make_unique<NamedLayer>(engine, name));
        engine.director().runWithScene(std::move(scene));
        return layer;
    }
    static std::unique_ptr<sp::Scene> sceneWith(sp::Engine& engine, const std::string& name,
                                                NamedLayer** layer = nullptr) {
        auto scene = sp::Scene::create(engine);
        auto* l = scene->addChild(std::make_unique<NamedLayer>(engine, name));
        if (layer) {
            *layer = l;
        }
        return scene;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine.director().tick();
        }
    }
    std::uint64_t frame() const { return engine.frame(); }

    void down(sp::Vec2 p, int id = 0) { engine.input().touchBegan({id, p}); }
    void move(sp::Vec2 p, int id = 0) { engine.input().touchMoved({id, p}); }
    void up(sp::Vec2 p, int id = 0) { engine.input().touchEnded({id, p}); }
    void tap(sp::Vec2 p, int id = 0) {
        down(p, id);
        up(p, id);
    }

    std::vector<std::string> lines() const {
        std::vector<std::string> result;
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);) {
            result.push_back(line);
        }
        return result;
    }
    std::vector<Json> events(const std::string& ev) const {
        std::vector<Json> found;
        for (const std::string& line : lines()) {
            Json j = Json::parse(line);
            if (j["ev"].str() == ev) {
                found.push_back(j);
            }
        }
        return found;
    }
    void clearEvents() { out.str(""); }

    std::ostringstream out;
    sp::EventLog log{out, [this] { return engine.director().time(); }};
    sp::RecordingAudio audio{log};
    sp::RecordingPlatform platform{log, 1};
    sp::MemorySettingsStore memoryStore;
    sp::RecordingStore store{memoryStore, log};
    FakeImages images;
    sp::ApproximateTextMeasurer text;
    sp::RecordingDirectorObserver observer{log};
    sp::Engine engine;
};

} // namespace sptest
