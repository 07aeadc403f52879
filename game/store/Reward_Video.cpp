/*
 * Builds the scene that holds this layer through the shared createSceneWith.
 */
#include "store/Reward_Video.h"

#include "shell/SceneFactory.h"

namespace sugarplum {

std::unique_ptr<sp::Scene> Reward_Video::createScene(sp::Engine& engine) {
    return createSceneWith<Reward_Video>(engine);
}

} // namespace sugarplum
