/*
 * Offers three dishes as pulsing buttons and goes to the chosen one's scene after a second.
 * build() fills m_kitchenButtons and m_kitchenButtonRects, which touch, keyboard play and coach
 * then share. A hit leads to choose(), which takes the input lock, so that one dish is accepted,
 * and finds voice line and scene in kDishes under the same index as the button.
 */
#include "menus/kitchen/Play2.h"

#include "action/Actions.h"
#include "kit/MyClass.h"
#include "runtime/Engine.h"
#include "scene/Sprite.h"
#include "services/SettingsStore.h"
#include "shell/Places.h"
#include "shell/PrivateMessage.h"
#include "shell/SettingsKeys.h"

#include <string>

namespace sugarplum {

namespace {

struct Dish {
    const char* voiceLine;
    Place target;
};

// In button order: entry k belongs to picture k + 1, and kCake below is an index into this table.
const Dish kDishes[3] = {
    {"m_choose_soup.mp3", Place::Soup},
    {"m_choose_burger.mp3", Place::Burger},
    {"m_choose_cake.mp3", Place::Cake},
};

constexpr int kCake = 2;

} // namespace

std::unique_ptr<sp::Scene> Play2::createScene(sp::Engine& engine) {
    return createSceneWith<Play2>(engine);
}

bool Play2::build() {
    logScreen("KitchenSelection");
    addSprite("p2_bg.jpg", {548, 320}, -1);
    for (int k = 0; k < 3; ++k) {
        sp::Sprite* button =
            addSprite("p2_btn_" + std::to_string(k + 1) + ".png", m_kitchenButtonPositions[k]);
        MyClass::ScaleTo(button);
        // Stored once, so the touch area stays as it is here while the button goes on pulsing.
        m_kitchenButtonRects[k] = button->boundingBox();
        m_kitchenButtons[k] = button;
    }
    m_coinCounter.build(
        *this, {.platePosition = m_coinPlatePosition, .font = m_coinFont, .withFlyingCoin = false});
    keyboardPlay().setChoices([this] {
        std::vector<NextMove> dishes;
        for (std::size_t k = 0; k < m_kitchenButtons.size(); ++k) {
            dishes.push_back({.item = m_kitchenButtons[k],
                              .target = m_kitchenButtonRects[k].center(),
                              .gesture = NextMove::Gesture::Tap});
        }
        return dishes;
    });
    m_coach.setSource([this] {
        return NextMove{.item = m_kitchenButtons[0],
                        .target = m_kitchenButtonRects[0].center(),
                        .gesture = NextMove::Gesture::Tap,
                        .howToLine = "m_howto_kitchen.mp3"};
    });
    return true;
}

bool Play2::onTouchBegan(const sp::Touch& touch) {
    for (int k = 0; k < 3; ++k) {
        // The lock is tested for each button: choose() sets it, so a touch inside two rectangles
        // picks only the first.
        if (m_kitchenButtonRects[k].contains(touch.location) && !m_inputLock) {
            choose(k);
        }
    }
    return false;
}

void Play2::choose(int k) {
    const Dish& dish = kDishes[k];
    // Silences what is still playing before the click and the voice line start; any later it would
    // stop them as well.
    stopAllEffects();
    playEffect("m_menuClick.mp3");
    // Only the chosen button stops pulsing; the other two go on.
    m_kitchenButtons[k]->stopAllActions();
    m_inputLock = true;
    if (k == kCake) {
        // The cake always starts from its first phase.
        engine().store().setInt(keys::kCakePart, 0);
    }
    playEffect(dish.voiceLine);
    // The back key's clean-up stops this wait, so a departure home cancels the dish.
    runAction(sp::act::sequence(sp::act::delay(1.0), sp::act::call([this, target = dish.target] {
                                    // The target was copied into the callback when the wait began,
                                    // so nothing is looked up again here.
                                    goTo(sceneAt(target));
                                })));
}

} // namespace sugarplum
