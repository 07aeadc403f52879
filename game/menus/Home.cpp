/*
 * Creates the menu's scene through createSceneWith; init only switches keyboard input on.
 */
#include "menus/Home.h"

#include "shell/SceneFactory.h"

namespace sugarplum {

std::unique_ptr<sp::Scene> Home::createScene(sp::Engine& engine) {
    return createSceneWith<Home>(engine);
}

bool Home::init() {
    setKeyboardEnabled(true);
    return true;
}

} // namespace sugarplum
