/*
 * Makes a Play8 scene by passing the engine to createSceneWith.
 */
#include "games/Play8.h"

namespace sugarplum {

std::unique_ptr<sp::Scene> Play8::createScene(sp::Engine& engine) {
    return createSceneWith<Play8>(engine);
}

} // namespace sugarplum
