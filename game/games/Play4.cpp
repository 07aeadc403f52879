/*
 * Makes a Play4 scene by passing the engine to createSceneWith.
 */
#include "games/Play4.h"

namespace sugarplum {

std::unique_ptr<sp::Scene> Play4::createScene(sp::Engine& engine) {
    return createSceneWith<Play4>(engine);
}

} // namespace sugarplum
