/*
 * Shows five buttons and turns the first accepted touch into a change of scene one second later.
 * build() lays out the pictures and keeps a touch rectangle for each button; onTouchBegan tests
 * those and passes the button's number to choose(), which looks up the voice line and target in
 * kChoices. m_choice ties the parts together: it goes from Open to Made once, and the back key can
 * turn Made into Cancelled before the delayed step reads it.
 */
#include "menus/chooser/Selection1.h"

#include "action/Actions.h"
#include "kit/Animations.h"
#include "runtime/Engine.h"
#include "scene/Sprite.h"
#include "services/Platform.h"
#include "services/SettingsStore.h"
#include "shell/Places.h"
#include "shell/SettingsKeys.h"

#include <string>

namespace sugarplum {

namespace {

/// Scales up and back in 0.4 s, then rests `pauseSec`, forever.
void pulse(sp::Node* node, float pauseSec) {
    // A round lasts 0.4 s plus the rest: with a pause of 0.5 it repeats every 0.9 s.
    node->runAction(sp::act::repeatForever(sp::act::sequence(
        sp::act::scaleTo(0.2, 1.2f), sp::act::scaleTo(0.2, 1.0f), sp::act::delay(pauseSec))));
}

struct Choice {
    const char* voiceLine;
    Place target;
    bool showsInterstitial;
    /// The table setting always starts with an empty table.
    bool emptiesTable = false;
};

// In button order: button n uses entry n - 1, so the order here must match the pictures.
const Choice kChoices[5] = {
    {"m_select_catch_mice.mp3", Place::Mice, true},
    {"m_select_kitchen.mp3", Place::Kitchen, true},
    {"m_select_dress_up.mp3", Place::DressUp, true},
    {"m_select_setting_tabel.mp3", Place::Table, true, true},
    {"m_select_food.mp3", Place::Stickers, false},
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
    // The three values are gathered in a batch and reach the store in one commit.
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
    // Button 5 has no caption, so the button itself pulses.
    pulse(m_buttons[4], m_captionPauses[engine().platform().randomInt() % 4]);
    addSprite("s1_bg_front.png", {548, 320});

    runAction(sp::act::sequence(sp::act::delay(0.5),
                                sp::act::call([this] { playEffect("m_selection.mp3"); })));
    keyboardPlay().setChoices([this] {
        std::vector<NextMove> houses;
        for (std::size_t n = 0; n < m_buttons.size(); ++n) {
            // The target is the centre of the touch rectangle, not of the picture, so it allows
            // for the dead top.
            houses.push_back({.item = m_buttons[n],
                              .target = m_buttonRects[n].center(),
                              .gesture = NextMove::Gesture::Tap});
        }
        return houses;
    });
    m_coach.setSource([this]() -> std::optional<NextMove> {
        // Once a choice is made there is nothing left to hint at, so the coach gets no move.
        if (m_choice != ChoiceState::Open) {
            return std::nullopt;
        }
        return NextMove{.item = m_buttons[0],
                        .target = m_buttonRects[0].center(),
                        .gesture = NextMove::Gesture::Tap,
                        .howToLine = "m_selection.mp3"};
    });
    return true;
}

bool Selection1::onTouchBegan(const sp::Touch& touch) {
    for (int n = 1; n <= 5; ++n) {
        // The loop runs on after a hit, but choose() leaves Open at once, so where two rectangles
        // overlap the lower-numbered button wins.
        if (m_buttonRects[n - 1].contains(touch.location) && m_choice == ChoiceState::Open) {
            choose(n);
        }
    }
    return false;
}

void Selection1::choose(int n) {
    const Choice& choice = kChoices[n - 1];
    // Before the two new sounds, which it would otherwise cut off.
    stopAllEffects();
    playEffect("m_menuClick.mp3");
    playEffect(choice.voiceLine);
    m_choice = ChoiceState::Made;
    if (choice.emptiesTable) {
        engine().store().setInt(keys::kTableTool, 0);
    }
    if (choice.showsInterstitial) {
        sendMessage("showSlot2");
    }
    runAction(sp::act::sequence(sp::act::delay(1.0), sp::act::call([this, target = choice.target] {
                                    // Tested when the second is up, not when the action is made,
                                    // because the back key may have cancelled the choice in
                                    // between.
                                    if (m_choice != ChoiceState::Cancelled) {
                                        goTo(sceneAt(target));
                                    }
                                })));
}

void Selection1::onKeyReleased(const sp::KeyEvent& key) {
    // Worked out before the base handler runs, so a change that handler makes to m_backKeyGuard
    // cannot affect the test.
    const bool leaves = key.code == sp::KeyCode::Back && !m_backKeyGuard;
    GameLayer::onKeyReleased(key);
    if (leaves && m_choice == ChoiceState::Made) {
        m_choice = ChoiceState::Cancelled;
    }
}

} // namespace sugarplum
