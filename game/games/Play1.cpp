/*
 * Makes a Play1 scene by passing the engine to createSceneWith.
 */
#include "games/Play1.h"

namespace sugarplum {

std::unique_ptr<sp::Scene> Play1::createScene(sp::Engine& engine) {
    return createSceneWith<Play1>(engine);
}

} // namespace sugarplum
