/*
 * Makes the Selection1 scene by handing the engine to createSceneWith.
 */
#include "menus/Selection1.h"

namespace sugarplum {

std::unique_ptr<sp::Scene> Selection1::createScene(sp::Engine& engine) {
    return createSceneWith<Selection1>(engine);
}

} // namespace sugarplum
