/*
 * Runs the end of an activity, from the done button to the choice of the next scene. The panel
 * must be built first, because buildPanel sets the layer that the done button, the burst and the
 * handlers use. The done button leads to complete, which brings in the panel, whose five buttons
 * all lead to onPanelButton.
 */
#include "kit/CompletionPanel.h"

#include "action/Actions.h"
#include "kit/MyClass.h"
#include "scene/Menu.h"
#include "scene/ParticleSystem.h"
#include "scene/Sprite.h"
#include "services/SettingsStore.h"
#include "shell/GameLayer.h"
#include "shell/Places.h"

namespace sugarplum {

void CompletionPanel::build(GameLayer& layer, CompletionRules rules) {
    buildPanel(layer, std::move(rules));
    buildDoneButton([this](sp::MenuButton*) { complete(); });
}

void CompletionPanel::buildPanel(GameLayer& layer, CompletionRules rules) {
    m_layer = &layer;
    m_rules = std::move(rules);
    sp::Engine& engine = layer.engine();
    m_panel = layer.addChild(sp::Sprite::create(engine, "c_complete.png"), 500);
    m_panel->setPosition({548, 920});
    m_panel->setVisible(false);

    auto button = [&](const char* normal, const char* pressed, sp::Vec2 at) {
        // The handler keeps this, so the CompletionPanel must stay at its address for as long as
        // the buttons can be pressed.
        return sp::MenuButton::create(
            engine, {normal, pressed, at, [this](sp::MenuButton* b) { onPanelButton(b); }});
    };
    auto menu = sp::Menu::create(engine);
    m_home = menu->addButton(button("c_home.png", "c_home_p.png", {438, 400}));
    m_rateUs = menu->addButton(button("c_rate_us.png", "c_rate_us_p.png", {658, 400}));
    m_playAgain = menu->addButton(button("c_play_again.png", "c_play_again_p.png", {438, 285}));
    m_next = menu->addButton(button("c_next.png", "c_next_p.png", {658, 285}));
    m_moreGames = menu->addButton(button("c_more_games.png", "c_more_games_p.png", {548, 165}));
    // The menu is handed over last, once its buttons are added; as a child of the panel it moves
    // with it.
    m_panel->addChild(std::move(menu), 500);
}

void CompletionPanel::buildDoneButton(ButtonHandler doneHandler) {
    sp::Engine& engine = m_layer->engine();
    auto menu = sp::Menu::create(engine);
    m_done = menu->addButton(sp::MenuButton::create(
        engine, {"c_btn_next.png", "c_btn_next_p.png", {978, 540}, std::move(doneHandler)}));
    m_done->setVisible(false);
    // Two equal and opposite moves take the button from x 978 to 988 and back in 0.6 s, so
    // repeating them adds no drift.
    m_done->runAction(sp::act::repeatForever(
        sp::act::sequence(sp::act::moveBy(0.3, {10, 0}), sp::act::moveBy(0.3, {-10, 0}))));
    m_layer->addChild(std::move(menu), 25);
}

void CompletionPanel::buildBurst() {
    m_burst = m_layer->addParticles("p_scene_done.plist", {548, 320}, 50);
}

void CompletionPanel::showDoneButton() {
    m_done->setVisible(true);
}

void CompletionPanel::complete() {
    // Effects are stopped before the click is played, or the click would be cut off too.
    if (m_rules.doneStopsEffects) {
        m_layer->stopAllEffects();
    }
    m_layer->playEffect("m_menuClick.mp3");
    m_done->setVisible(false);
    // Nothing in this class releases the lock again; the panel's buttons are the way on from here.
    m_layer->setInputLock(true);
    m_layer->sendMessage("showSlot3");
    MyClass::levelComplete(m_panel, m_burst);
}

void CompletionPanel::onPanelButton(sp::MenuButton* sender) {
    if (m_rules.panelStopsEffects) {
        m_layer->stopAllEffects();
    }
    m_layer->playEffect("m_click.mp3");
    if (sender == m_home) {
        m_layer->goTo(sceneAt(Place::Home));
    } else if (sender == m_playAgain) {
        // The key is reset before the scene change, so the restarted activity already finds 0.
        if (!m_rules.resetKey.empty()) {
            m_layer->engine().store().setInt(m_rules.resetKey, 0);
        }
        m_layer->goTo(sceneAt(m_rules.playAgain));
    } else if (sender == m_next) {
        m_layer->goTo(sceneAt(m_rules.next));
    } else if (sender == m_rateUs) {
        m_layer->sendMessage("rateUs");
    } else if (sender == m_moreGames) {
        m_layer->sendMessage("moreGames");
    }
}

// The null checks matter because a scene may ask for a hint before its done button, or its panel,
// has been built.
std::optional<NextMove> CompletionPanel::nextMove() const {
    if (!m_done || !m_done->isShown() || (m_panel && m_panel->isShown())) {
        return std::nullopt;
    }
    return NextMove{.item = m_done, .gesture = NextMove::Gesture::Tap};
}

} // namespace sugarplum
