/*
 * Makes a Play7 scene by passing the engine to createSceneWith.
 */
#include "games/Play7.h"

namespace sugarplum {

std::unique_ptr<sp::Scene> Play7::createScene(sp::Engine& engine) {
    return createSceneWith<Play7>(engine);
}

} // namespace sugarplum
