/*
 * Makes the Play2 scene by handing the engine to createSceneWith.
 */
#include "menus/Play2.h"

namespace sugarplum {

std::unique_ptr<sp::Scene> Play2::createScene(sp::Engine& engine) {
    return createSceneWith<Play2>(engine);
}

} // namespace sugarplum
