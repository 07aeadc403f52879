/*
 * Runs a tap game on two callbacks that both fire once a second: one starts an appearance of mice
 * whenever none is running, the other counts the game down. An appearance is a timed action
 * sequence that takes m_cycle from Waiting through MiceUp and Resting back to Idle, and taps count
 * only in MiceUp. The number caught so far sets how many mice show, how long they stay and the
 * final score. At zero the running appearance is stopped and the score panel drops in.
 */
#include "activities/mice/Play1.h"

#include "action/Actions.h"
#include "corner/CornerSettings.h"
#include "kit/Animations.h"
#include "runtime/Engine.h"
#include "scene/Label.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"
#include "services/Platform.h"
#include "services/SettingsStore.h"
#include "shell/Places.h"
#include "shell/SettingsKeys.h"

#include <string>

namespace sugarplum {

std::unique_ptr<sp::Scene> Play1::createScene(sp::Engine& engine) {
    return createSceneWith<Play1>(engine);
}

bool Play1::build() {
    m_gentle = gentlePlay(engine());
    sp::Engine& engine = this->engine();
    const auto onButton = [this](sp::MenuButton* sender) { MenuCloseCallback(sender); };

    auto* cornerMenu = addChild(sp::Menu::create(engine), 25);
    m_homeButton = cornerMenu->addButton(sp::MenuButton::create(
        engine, {"c_btn_home.png", "c_btn_home_p.png", {968, 540}, onButton}));

    addSprite("p1_bg.jpg", {548, 320}, -1);
    // Each sack is added after its mouse, so it covers the mouse while it is down.
    for (std::size_t i = 0; i < kHoles.size(); ++i) {
        m_mice[i] = addSprite("p1_mice.png", downPosition(kHoles[i]));
        m_sacks[i] = addSprite("p1_sack.png", kHoles[i]);
    }

    m_scorePanel = addSprite("p1_score.png", {548, 820}, 10);
    m_scorePanel->setVisible(false);
    const sp::LabelDef panelText{"0", m_labelFont, 32, sp::Color::black()};
    m_bestLabel = m_scorePanel->addChild(sp::Label::create(engine, panelText), 55);
    m_bestLabel->setPosition({548, 387});
    m_bestLabel->setScale(1.4f);
    m_scoreLabel = m_scorePanel->addChild(sp::Label::create(engine, panelText), 55);
    m_scoreLabel->setPosition({548, 245});
    m_scoreLabel->setScale(1.4f);
    auto* panelMenu = m_scorePanel->addChild(sp::Menu::create(engine), 25);
    m_playAgainButton = panelMenu->addButton(
        sp::MenuButton::create(engine, {"p1_btn_play.png", "", {448, 150}, onButton}));
    m_panelHomeButton = panelMenu->addButton(
        sp::MenuButton::create(engine, {"p1_btn_home.png", "", {648, 150}, onButton}));

    // An empty sprite that carries the appearance sequence alone, so endOfGame() can stop the
    // cycle by itself.
    m_cycleRunner = addChild(sp::Sprite::createEmpty(engine));
    m_coins.build(*this, {.platePosition = m_coinPlatePosition, .font = m_coinFont});
    m_bestScore = engine.store().getInt(keys::kBestScore, 0);

    m_clockLabel = addChild(sp::Label::create(engine, {"Time: " + std::to_string(m_secondsLeft),
                                                       m_labelFont, 32, sp::Color::white()}),
                            55);
    m_clockLabel->setPosition({128, 570});
    m_clockLabel->setScale(1.4f);

    // The whole game is one step; its item is the mouse up now, if one is.
    m_coach.setSource([this]() -> std::optional<NextMove> {
        NextMove move{.gesture = NextMove::Gesture::Tap,
                      .howToLine = "m_select_catch_mice.mp3",
                      .step = this};
        // Picks the first slot still to be caught; outside MiceUp the loop does not run and the
        // move names no item.
        for (int k = 0; m_cycle == Cycle::MiceUp && k < m_shown; ++k) {
            if (!m_slotDone[k]) {
                move.item = m_mice[m_slotHoles[k]];
                // At its head as it comes up, above the sack it rises from.
                move.target = kHoles[m_slotHoles[k]] + sp::Vec2{0, 50};
                break;
            }
        }
        return move;
    });
    schedule([this](float) { miceCatch(); }, 1.0f);
    schedule([this](float) { timer(); }, 1.0f);
    return true;
}

void Play1::miceCatch() {
    sp::Platform& random = engine().platform();
    // The cast drops the fraction, so 1.5 waits 1 second and 2.5 waits 2. A pause of at least 1
    // second also gives a mouse caught at the last moment the 0.4 seconds it needs to sink before
    // it can rise again.
    const int pause = static_cast<int>(kPauses[random.randomInt() % kPauses.size()]);
    if (m_cycle != Cycle::Idle) {
        return;
    }
    m_slotHoles[0] = random.randomInt() % static_cast<int>(kHoles.size());
    // The second hole is drawn even when one mouse shows, and redrawn until it differs, so the two
    // slots never share a mouse.
    do {
        m_slotHoles[1] = random.randomInt() % static_cast<int>(kHoles.size());
    } while (m_slotHoles[1] == m_slotHoles[0]);
    // With 3 caught one mouse still shows; the 4th catch brings the second from the next cycle on,
    // because the number is fixed here for the whole cycle.
    m_shown = m_caught <= 3 ? 1 : 2;
    // Gentle play: the youngest get twice as long to catch a mouse.
    const float stay = (m_caught <= 3 ? kStays[0] : kStays[1]) * (m_gentle ? 2.0f : 1.0f);

    m_cycle = Cycle::Waiting;
    // With a pause of 1 second and a stay of 0.6, the mice rise at 1.0, sink at 1.6 and the cycle
    // is Idle at 1.8, ready for the next tick of miceCatch(). The last 0.2 seconds outlast the 0.1
    // second sinking move.
    m_cycleRunner->runAction(
        sp::act::sequence(sp::act::delay(pause), sp::act::call([this] { popUp(); }),
                          sp::act::delay(stay), sp::act::call([this] { hide(); }),
                          sp::act::delay(0.2), sp::act::call([this] { m_cycle = Cycle::Idle; })));
}

void Play1::popUp() {
    for (int k = 0; k < m_shown; ++k) {
        const int hole = m_slotHoles[k];
        m_mice[hole]->runAction(sp::act::moveTo(0.3, kHoles[hole]));
        m_slotDone[k] = false;
    }
    // A mouse can be caught from here on, while it is still rising; the 0.3 second rise is part of
    // its stay.
    m_cycle = Cycle::MiceUp;
}

void Play1::hide() {
    for (int k = 0; k < m_shown; ++k) {
        const int hole = m_slotHoles[k];
        // A caught mouse sinks on its own; a second move to the same point would add to it.
        if (!m_slotDone[k]) {
            m_mice[hole]->runAction(sp::act::moveTo(0.1, downPosition(kHoles[hole])));
        }
        m_slotDone[k] = true;
    }
    m_cycle = Cycle::Resting;
}

bool Play1::onTouchBegan(const sp::Touch& touch) {
    for (std::size_t i = 0; i < kHoles.size(); ++i) {
        // The catch area is the picture lifted 100 points: the part that peeks above the sack.
        const sp::Rect area = Animations::rectSize(m_mice[i], 0, 100, 0, 0);
        if (m_cycle != Cycle::MiceUp || !area.contains(touch.location)) {
            continue;
        }
        for (int k = 0; k < m_shown; ++k) {
            // A mouse already caught is passed over, so a second tap on it is not paid again.
            if (m_slotHoles[k] != static_cast<int>(i) || m_slotDone[k]) {
                continue;
            }
            playEffect("m_catch.mp3");
            m_slotDone[k] = true;
            sp::Sprite* mouse = m_mice[i];
            // Ends a rise still in progress, which would otherwise work against the sinking move
            // below.
            mouse->stopAllActions();
            m_coins.earn(kHoles[i]);
            mouse->runAction(sp::act::sequence(sp::act::delay(0.3),
                                               sp::act::moveTo(0.1, downPosition(kHoles[i]))));
            ++m_caught;
            // Leaves the slot loop only; the outer loop goes on, so one tap catches both mice
            // where their areas overlap.
            break;
        }
    }
    return false;
}

void Play1::timer() {
    --m_secondsLeft;
    if (m_secondsLeft == 0) {
        endOfGame();
    } else if (m_secondsLeft >= 1) {
        m_clockLabel->setText("Time: " + std::to_string(m_secondsLeft));
    }
}

void Play1::endOfGame() {
    stopAllActions();
    m_clockLabel->setText("Time: 0");
    m_homeButton->setVisible(false);
    // The game is over for the mice too: no cycle starts or goes on behind the score panel, and
    // the mice still up go back behind their sacks, so nothing more can be caught or paid.
    unscheduleAll();
    m_coach.reset();
    // Stopped before hide(), or its pending calls could still raise mice or change m_cycle after
    // the end.
    m_cycleRunner->stopAllActions();
    if (m_cycle != Cycle::Idle) {
        hide();
        m_cycle = Cycle::Idle;
    }
    m_slotDone = {true, true};

    const int score = m_caught * kPointsPerMouse;
    // A score that only equals the best is not written: 7 mice make 21 points, which leaves a best
    // of 21 alone. The update comes before the labels, so a new record shows on the panel at once.
    if (score > m_bestScore) {
        m_bestScore = score;
        engine().store().setInt(keys::kBestScore, m_bestScore);
    }
    m_bestLabel->setText(std::to_string(m_bestScore));
    m_scoreLabel->setText(std::to_string(score));

    m_scorePanel->setVisible(true);
    m_scorePanel->runAction(sp::act::sequence(sp::act::moveTo(1.0, {548, 320}),
                                              sp::act::moveBy(0.2, {0, 20}),
                                              sp::act::moveBy(0.2, {0, -20})));
}

void Play1::MenuCloseCallback(sp::MenuButton* sender) {
    if (sender == m_homeButton || sender == m_panelHomeButton) {
        leaveByButton(sceneAt(Place::Home));
    } else if (sender == m_playAgainButton) {
        stopAllEffects();
        playEffect("m_menuClick.mp3");
        sendMessage("showSlot3");
        // The new scene has fresh members, so the clock and the catches start over, while the best
        // score is read back from the store.
        goTo(&Play1::createScene);
    }
}

} // namespace sugarplum
