/*
 * Makes a Play9 scene by passing the engine to createSceneWith.
 */
#include "games/Play9.h"

namespace sugarplum {

std::unique_ptr<sp::Scene> Play9::createScene(sp::Engine& engine) {
    return createSceneWith<Play9>(engine);
}

} // namespace sugarplum
