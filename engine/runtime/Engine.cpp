/*
 * Builds the parts of one game, takes them down in a fixed order and holds removed nodes and
 * actions until it can destroy them. Director buries scenes here and calls clearGraveyard at the
 * end of each running tick.
 */
#include "runtime/Engine.h"

#include "action/Action.h"
#include "gate/GrownUps.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "services/AudioEngine.h"
#include "services/Platform.h"
#include "services/SoundTable.h"

namespace sp {

// Members are built in the order Engine.h declares them: the textures need the assets, and the
// input needs the director.
Engine::Engine(EngineServices services, std::string assetsDir)
    : m_services(services), m_assets(std::move(assetsDir), services.platform),
      m_textures(m_assets, services.images, services.platform),
      m_director(std::make_unique<Director>(*this)),
      m_input(std::make_unique<InputDispatcher>(*m_director)),
      m_grownUps(std::make_unique<GrownUps>(*this)) {
    m_services.audio.setSounds(
        SoundTable::read(m_assets.directory() + "/" + SoundTable::kFileName, services.platform));
}

Engine::~Engine() {
    m_grownUps.reset();
    // Scenes go before the dispatcher their nodes unregister from.
    m_director.reset();
    // Destroying the scenes can bury more, which is freed here while the dispatcher and textures
    // still exist.
    clearGraveyard();
}

void Engine::setLanguage(const std::string& code) {
    m_assets.setLanguage(code);
    for (AssetResolver* follower : m_languageFollowers) {
        follower->setLanguage(code);
    }
}

void Engine::followLanguage(AssetResolver& resolver) {
    resolver.setLanguage(m_assets.language());
    // Only the pointer is kept and nothing removes it, so the resolver must outlive later
    // setLanguage calls.
    m_languageFollowers.push_back(&resolver);
}

Logger& Engine::log() {
    return m_services.platform;
}

std::uint64_t Engine::frame() const {
    // The director is null while the destructor takes the scenes down.
    return m_director ? m_director->frame() : 0;
}

void Engine::bury(std::unique_ptr<Node> node) {
    if (node) {
        // Whatever is gone runs nothing more, even later in the frame it went in.
        node->cleanup();
        m_deadNodes.push_back(std::move(node));
    }
}

void Engine::bury(std::unique_ptr<Action> action) {
    if (action) {
        m_deadActions.push_back(std::move(action));
    }
}

void Engine::clearGraveyard() {
    // Destroying a node can bury more (its actions); repeat until nothing is left.
    bool releasedScene = false;
    while (!m_deadNodes.empty() || !m_deadActions.empty()) {
        // Moved out first, so that burials during destruction go into the member lists, not the
        // ones being cleared.
        auto nodes = std::move(m_deadNodes);
        auto actions = std::move(m_deadActions);
        // Kinds must be read before the nodes are destroyed.
        for (const auto& n : nodes) {
            releasedScene = releasedScene || n->kind() == NodeKind::Scene;
        }
        nodes.clear();
        actions.clear();
    }
    if (releasedScene) {
        m_textures.releaseUnused();
        m_services.audio.releaseIdle();
    }
}

} // namespace sp
