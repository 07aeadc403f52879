#pragma once

#include "runtime/Director.h"
#include "runtime/InputDispatcher.h"
#include "runtime/Overlays.h"
#include "scene/TextureCache.h"
#include "services/AssetResolver.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sp {

class Action;
class AudioEngine;
class GrownUps;
class ImageLoader;
class Node;
class Platform;
class SettingsStore;
class TextMeasurer;

/// The services a backend (the window or the script runner) gives the engine; they outlive it.
struct EngineServices {
    AudioEngine& audio;
    SettingsStore& store;
    Platform& platform;
    ImageLoader& images;
    TextMeasurer& text;
};

/// One running game: the director with its scenes, input, textures and the services. Every node
/// is made for one engine and reaches it through `Node::engine()`; nothing is global.
class Engine {
public:
    Engine(EngineServices services, std::string assetsDir);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Director& director() { return *m_director; }
    InputDispatcher& input() { return *m_input; }
    TextureCache& textures() { return m_textures; }
    const AssetResolver& assets() const { return m_assets; }
    /// Files of the language `code` come first from now on (see AssetResolver), for the engine
    /// and every resolver following it; pictures already loaded stay as they are.
    void setLanguage(const std::string& code);
    /// A backend's own resolver (its renderer's, its audio's) takes the engine's language too.
    void followLanguage(AssetResolver& resolver);
    AudioEngine& audio() { return m_services.audio; }
    SettingsStore& store() { return m_services.store; }
    Platform& platform() { return m_services.platform; }
    TextMeasurer& text() { return m_services.text; }
    /// What the backend draws over the held game (the gate, the reward show).
    Overlays& overlays() { return m_overlays; }
    /// What only a grown-up may do goes through here.
    GrownUps& grownUps() { return *m_grownUps; }
    Logger& log();

    /// Frames run so far; work started now first advances in frame `frame() + 1`.
    std::uint64_t frame() const;
    /// A number increasing with every child added anywhere: the order of adding.
    std::uint64_t nextArrival() { return ++m_arrivals; }

    /// Keeps what was removed during a frame alive until the frame is over, so that code still
    /// running on it (a callback of the node's own action) finds it intact. A buried node is
    /// cleaned up first: none of its actions or callbacks runs any more.
    void bury(std::unique_ptr<Node> node);
    void bury(std::unique_ptr<Action> action);
    void clearGraveyard();

private:
    EngineServices m_services;
    AssetResolver m_assets;
    std::vector<AssetResolver*> m_languageFollowers;
    TextureCache m_textures;
    std::unique_ptr<Director> m_director;
    std::unique_ptr<InputDispatcher> m_input;
    Overlays m_overlays;
    std::unique_ptr<GrownUps> m_grownUps;
    std::uint64_t m_arrivals = 0;
    std::vector<std::unique_ptr<Node>> m_deadNodes;
    std::vector<std::unique_ptr<Action>> m_deadActions;
};

} // namespace sp
