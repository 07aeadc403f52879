#include "menus/chooser/Selection1.h"

#include "action/Actions.h"
#include "activities/dressup/Play6.h"
#include "activities/mice/Play1.h"
#include "activities/stickers/Play9.h"
#include "activities/table/Play7.h"
#include "kit/Animations.h"
#include "menus/kitchen/Play2.h"
#include "runtime/Engine.h"
#include "scene/Sprite.h"
#include "services/Platform.h"
#include "services/SettingsStore.h"
#include "shell/SettingsKeys.h"

#include <string>

namespace sugarplum {

namespace {

/// Scales up and back in 0.4 s, then rests `pauseSec`, forever.
void pulse(sp::Node* node, float pauseSec) {
    node->runAction(sp::act::repeatForever(sp::act::sequence(
        sp::act::scaleTo(0.2, 1.2f), sp::act::scaleTo(0.2, 1.0f), sp::act::delay(pauseSec))));
}

struct Choice {
    const char* voiceLine;
    SceneFactory target;
    bool showsInterstitial;
};

const Choice kChoices[5] = {
    {"m_select_catch_mice.mp3", &Play1::createScene, true},
    {"m_select_kitchen.mp3", &Play2::createScene, true},
    {"m_select_dress_up.mp3", &Play6::createScene, true},
    {"m_select_setting_tabel.mp3", &Play7::createScene, true},
    {"m_select_food.mp3", &Play9::createScene, false},
};

/// Button n's picture, or with `part` "_text" its caption's.
std::string buttonPicture(int n, const char* part = "") {
    return "s1_btn_" + std::to_string(n) + part + ".png";
}

/// The top of buttons 1 to 4 is decoration and does not react.
constexpr int kDeadTopOfHouses = 120;

} // namespace

std::unique_ptr<sp::Scene> Selection1::createScene(sp::Engine& engine) {
    return createSceneWith<Selection1>(engine);
}

bool Selection1::build() {
    sp::SettingsBatch checks;
    for (int n = 1; n <= 3; ++n) {
        checks.setInt(keys::p5Check(n), -1);
    }
    engine().store().commit(checks);

    addSprite("s1_bg.jpg", {548, 320});
    for (int n = 1; n <= 5; ++n) {
        sp::Sprite* button = addSprite(buttonPicture(n), m_buttonPositions[n - 1]);
        m_buttons[n - 1] = button;
        m_buttonRects[n - 1] =
            Animations::rectSize(button, 0, 0, 0, n <= 4 ? -kDeadTopOfHouses : 0);
        if (n <= 4) {
            m_captions[n - 1] = addSprite(buttonPicture(n, "_text"), m_buttonPositions[n - 1]);
            pulse(m_captions[n - 1], m_captionPauses[n - 1]);
        }
    }
    pulse(m_buttons[4], m_captionPauses[engine().platform().randomInt() % 4]);
    addSprite("s1_bg_front.png", {548, 320});

    runAction(sp::act::sequence(sp::act::delay(0.5),
                                sp::act::call([this] { playEffect("m_selection.mp3"); })));
    return true;
}

bool Selection1::onTouchBegan(const sp::Touch& touch) {
    for (int n = 1; n <= 5; ++n) {
        if (m_buttonRects[n - 1].contains(touch.location) && !m_choiceMade) {
            choose(n);
        }
    }
    return false;
}

void Selection1::choose(int n) {
    const Choice& choice = kChoices[n - 1];
    stopAllEffects();
    playEffect("m_menuClick.mp3");
    playEffect(choice.voiceLine);
    m_choiceMade = true;
    if (n == 4) {
        // The table setting always starts with an empty table.
        engine().store().setInt(keys::kTableTool, 0);
    }
    if (choice.showsInterstitial) {
        sendMessage("showSlot2");
    }
    runAction(sp::act::sequence(sp::act::delay(1.0), sp::act::call([this, target = choice.target] {
                                    if (!m_choiceCancelled) {
                                        goTo(target);
                                    }
                                })));
}

void Selection1::onKeyReleased(const sp::KeyEvent& key) {
    const bool leaves = key.code == sp::KeyCode::Back && !m_backKeyGuard;
    GameLayer::onKeyReleased(key);
    if (leaves && m_choiceMade) {
        m_choiceCancelled = true;
    }
}

} // namespace sugarplum
