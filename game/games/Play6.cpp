/*
 * Makes a Play6 scene by passing the engine to createSceneWith.
 */
#include "games/Play6.h"

namespace sugarplum {

std::unique_ptr<sp::Scene> Play6::createScene(sp::Engine& engine) {
    return createSceneWith<Play6>(engine);
}

} // namespace sugarplum
