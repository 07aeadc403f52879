/*
 * Puts up one picture and gives it a two-step action: a timed hold, then a call that swaps this
 * scene for the home menu.
 */
#include "app/SplashScene.h"

#include "action/Actions.h"
#include "menus/home/Home.h"
#include "scene/Sprite.h"
#include "shell/SceneFactory.h"

namespace sugarplum {

std::unique_ptr<sp::Scene> SplashScene::createScene(sp::Engine& engine) {
    return createSceneWith<SplashScene>(engine);
}

bool SplashScene::init() {
    auto* splash = addChild(sp::Sprite::create(engine(), "Splash.png"), 1);
    splash->setPosition({548, 320});
    // A move to where it stands is the 1.5 s hold.
    splash->runAction(sp::act::sequence(sp::act::moveTo(1.5, {548, 320}), sp::act::call([this] {
                                            // Home is built only when the hold ends; 0.8 is the
                                            // fade in seconds.
                                            engine().director().replaceScene(
                                                Home::createScene(engine()), 0.8);
                                        })));
    return true;
}

} // namespace sugarplum
