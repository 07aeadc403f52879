/*
 * Two paths end this scene: the delayed action started in init, and a reported result handled by
 * gameTestMethod. Both go through leave, where m_left lets only the first of them pop the scene. A
 * credit is not added to the balance here; it waits in the settings store until the shop's
 * coinCollect takes it.
 */
#include "shop/Reward_Video.h"

#include "action/Actions.h"
#include "runtime/Engine.h"
#include "scene/Label.h"
#include "services/SettingsStore.h"
#include "shell/PrivateMessage.h"
#include "shell/SceneFactory.h"
#include "shell/SettingsKeys.h"

namespace sugarplum {

namespace {
constexpr double kAutomaticReturnSec = 0.5;
constexpr int kVideoCredit = 100;
} // namespace

std::unique_ptr<sp::Scene> Reward_Video::createScene(sp::Engine& engine) {
    return createSceneWith<Reward_Video>(engine);
}

bool Reward_Video::init() {
    runAction(
        sp::act::sequence(sp::act::delay(kAutomaticReturnSec), sp::act::call([this] { leave(); })));
    return true;
}

void Reward_Video::gameTestMethod(sp::Node*, Result value) {
    // Null does not leave the scene; the delay from init still does.
    if (!value) {
        return;
    }
    const auto entry = value->find("test_response");
    const std::string response = entry == value->end() ? std::string() : entry->second;
    auto* label =
        addChild(sp::Label::create(engine(), {response, "Arial", 24, sp::Color::white()}), 11);
    label->setPosition({548, 320});
    sp::SettingsStore& store = engine().store();
    if (response == "video_watched") {
        privateMessage(engine(), "showSlot3");
        // Written, not added: a second report of the same video credits nothing more. One
        // write with the outcome, so a watched video is never lost.
        store.commit(sp::SettingsBatch()
                         .setBool(keys::kVideoWatched, true)
                         .setInt(keys::kPendingCoins, kVideoCredit));
    } else {
        store.setBool(keys::kVideoWatched, false);
    }
    leave();
}

void Reward_Video::leave() {
    // A second pop would take the shop off the stack as well.
    if (m_left) {
        return;
    }
    m_left = true;
    stopAllActions();
    engine().director().popScene();
}

} // namespace sugarplum
