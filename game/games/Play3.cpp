/*
 * Makes a Play3 scene through createSceneWith; its own build adds nothing.
 */
#include "games/Play3.h"

namespace sugarplum {

std::unique_ptr<sp::Scene> Play3::createScene(sp::Engine& engine) {
    return createSceneWith<Play3>(engine);
}

} // namespace sugarplum
