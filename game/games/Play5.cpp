/*
 * Makes a Play5 scene by passing the engine to createSceneWith.
 */
#include "games/Play5.h"

namespace sugarplum {

std::unique_ptr<sp::Scene> Play5::createScene(sp::Engine& engine) {
    return createSceneWith<Play5>(engine);
}

} // namespace sugarplum
