/*
 * Leads the player through a recipe as a chain of draggable items, each tied to the one that must
 * be done before it. A delivery starts a pour or a drop, whose callbacks pay coins and open the
 * way to the next item. Once all three cut pieces are in, the rest runs without the player: the
 * lid closes, the pot cooks, and its soup is poured into the bowl, each stage started by the
 * action or countdown that ends the one before. The pot's back, front and lid are separate
 * sprites, and their drawing order makes things seem to sink into it.
 */
#include "activities/soup/Play3.h"

#include "action/Actions.h"
#include "kit/Animations.h"
#include "kit/Flicker.h"
#include "kit/MyClass.h"
#include "kit/Pouring.h"
#include "runtime/Engine.h"
#include "scene/Label.h"
#include "scene/ParticleSystem.h"
#include "scene/Sprite.h"
#include "shell/Places.h"

#include <string>

namespace sugarplum {

using namespace sp::act;

namespace {

constexpr sp::Vec2 kCutPieceHomes[3] = {{848, 160}, {868, 170}, {838, 150}};
/// Where each step pays: over the pot.
constexpr sp::Vec2 kRewardSpot{548, 190};
constexpr sp::Vec2 kAbovePot{548, 370};
constexpr sp::Vec2 kIntoPot{548, 190};
constexpr sp::Vec2 kOffToTheRight{700, 0};
constexpr sp::Vec2 kOnFire{545, 400};
/// The shower's white drops take the colour of what is poured.
constexpr sp::Color kWaterStream{74, 144, 226};
constexpr sp::Color kSauceStream{214, 48, 42};
constexpr float kOnFireScale = 0.4f;

} // namespace

std::unique_ptr<sp::Scene> Play3::createScene(sp::Engine& engine) {
    return createSceneWith<Play3>(engine);
}

bool Play3::build() {
    m_completion.build(*this, {.playAgain = Place::Soup, .next = Place::Kitchen, .resetKey = {}});
    // The order matters: makeDraggable() uses the sprites created here and in buildIngredients(),
    // and measures the pot from its front.
    buildKitchen();
    buildIngredients();
    buildOverlays();
    makeDraggable();

    // The fire flickers from the start; it is only seen while the pot cooks.
    flicker(*this, m_fire, "p3_fire_1.png", "p3_fire_2.png", 0.2);
    return true;
}

void Play3::buildKitchen() {
    addSprite("p3_bg.jpg", {548, 320}, -1);
    addSprite("p3_table.png", {548, 320}, 0);
    m_utensilTop = addSprite("p3_utensil_top.png", {548, 190}, 0);
    // The back at 1 and the front at 4 leave a gap in the drawing order, so things drawn between
    // them look as if they were inside the pot.
    m_utensilBack = addSprite("p3_utensil_back.png", m_utensilPosition, 1);
    m_shower = addParticles("p_shower.plist", {533, 300}, 1);
    m_saltGrains = addParticles("p_salt.plist", {528, 270}, 1);
    m_utensilFront = addSprite("p3_utensil_front.png", m_utensilPosition, 4);
    m_bowlBack = addSprite("p3_bowl_back.png", m_bowlPosition, 1);
    m_bowlBack->setVisible(false);
    m_bowlSoup = addSprite("p3_bowl_soup.png", m_bowlPosition, 2);
    // Scale zero keeps the soup out of sight until fillBowl() grows it to full size.
    m_bowlSoup->setScale(0.0f);
    m_bowlFront = addSprite("p3_bowl_front.png", m_bowlPosition, 2);
    m_bowlFront->setVisible(false);
    m_fire = addSprite("p3_fire_1.png", {545, 372}, 3);
    m_fire->setVisible(false);
}

void Play3::buildIngredients() {
    // Only the water is ready at first; the rest wait greyed for their turn.
    m_waterBottle = addSprite("p3_water.png", {138, 200}, 9);
    m_waterLid = addSprite("p3_water_lid.png", {138, 200}, 9);
    MyClass::TintTo(m_waterLid);
    m_sauceBottle = addSprite("p3_sauce.png", {203, 220}, 8);
    m_sauceLid = addSprite("p3_sauce_lid.png", {203, 220}, 8);
    m_meatPlate = addSprite("p3_meat_plate.png", {318, 180}, 1);
    m_meatPiece = addSprite("p3_meat.png", {338, 175}, 7);
    m_saltShaker = addSprite("p3_salt.png", {423, 175}, 6);
    m_beansJar = addSprite("p3_beans.png", {708, 200}, 5);
    for (int n = 0; n < 3; ++n) {
        m_cutPieceSprites[n] =
            addSprite("p3_cut_" + std::to_string(n + 1) + ".png", kCutPieceHomes[n], 4);
    }
    for (sp::Sprite* greyed :
         {m_sauceBottle, m_sauceLid, m_meatPlate, m_meatPiece, m_saltShaker, m_beansJar,
          m_cutPieceSprites[0], m_cutPieceSprites[1], m_cutPieceSprites[2]}) {
        MyClass::TintTo(greyed);
    }
    m_beansFalling = addSprite("p3_beans_falling.png", {548, 300}, 1);
    m_beansFalling->setVisible(false);
    MyClass::TintTo(addSprite("p3_cutting_board.png", {868, 160}, 1));
}

void Play3::buildOverlays() {
    m_countdown.build(*this, {548, 520});
    m_reward.build(*this, {.coinParticles = true});
    m_completion.buildBurst();
}

void Play3::makeDraggable() {
    // Measured once, before any item is added, as each one is given this rectangle. It stays right
    // for every delivery, because the pot moves only after the last cut piece.
    m_potRect = Animations::rectSize(m_utensilFront, 20, 0, 0, -20);

    // A null predecessor makes the water the first step. The addresses of the items are kept in
    // members and callbacks, so m_drag must not move its items when more are added.
    m_water = &addBottle(m_waterBottle, m_waterLid, nullptr, {468, 320}, kWaterStream, [this] {
        highlightNextStep(*this, {m_sauceBottle, m_sauceLid});
    });
    m_sauce = &addBottle(m_sauceBottle, m_sauceLid, m_water, {428, 320}, kSauceStream, [this] {
        highlightNextStep(*this, {m_meatPiece});
        MyClass::TintOut(m_meatPlate);
    });

    m_meat = &m_drag.add(m_meatPiece, m_potRect, m_sauce);
    m_meat->onDelivered = [this] {
        drop(*m_meat, 1.0, 0.5, [this] {
            coinReward();
            m_meatPiece->setVisible(false);
            highlightNextStep(*this, {m_saltShaker});
        });
    };
    m_meat->onReturned = [this] { MyClass::ScaleTo(m_meatPiece); };

    m_salt = &m_drag.add(m_saltShaker, m_potRect, m_meat);
    m_salt->onDelivered = [this] {
        // Coins are paid when the pouring ends, but the next item is highlighted only when the
        // whole step has ended.
        pour(m_saltShaker, {.pourPoint = {458, 320},
                            .tiltDeg = 120,
                            .pourSec = 1.5,
                            // The shakes run on into the tilt back.
                            .startOfPouring = [this] { shake(m_saltShaker, m_saltGrains); },
                            .endOfPouring = [this] { coinReward(); },
                            .endOfStep = [this] { highlightNextStep(*this, {m_beansJar}); }});
    };
    m_salt->onReturned = [this] { MyClass::ScaleTo(m_saltShaker); };

    m_beans = &m_drag.add(m_beansJar, m_potRect, m_salt);
    m_beans->onDelivered = [this] {
        pour(m_beansJar, {.pourPoint = {478, 330},
                          .tiltDeg = 100,
                          .pourSec = 1.0,
                          .startOfPouring =
                              [this] {
                                  m_beansFalling->setVisible(true);
                                  // The beans fall from y 300 to 200 in the same 1.0 second the
                                  // pouring takes.
                                  m_beansFalling->runAction(moveBy(1.0, {0, -100}));
                              },
                          .endOfPouring = [this] { coinReward(); },
                          .endOfStep =
                              [this] {
                                  m_beansFalling->setVisible(false);
                                  highlightNextStep(*this,
                                                    {m_cutPieceSprites[0], m_cutPieceSprites[1],
                                                     m_cutPieceSprites[2]});
                              }});
    };
    m_beans->onReturned = [this] { MyClass::ScaleTo(m_beansJar); };

    // The pieces go in any order, each held a little above the finger so it stays in sight.
    for (int n = 0; n < 3; ++n) {
        // All three name the beans as predecessor rather than one another, which leaves their
        // order free. The callbacks refer to the item itself, not to the loop's local name, so
        // they outlive the loop as long as m_drag keeps the item.
        Draggable& piece =
            m_drag.add(m_cutPieceSprites[n], m_potRect, m_beans, {.fingerOffset = {0, 30}});
        piece.onDelivered = [this, &piece] {
            drop(piece, 0.5, 0.0, [this, &piece] { pieceDone(piece); });
        };
        piece.onReturned = [&piece] { MyClass::ScaleTo(piece.sprite()); };
        piece.howToLine = "m_howto_veggies.mp3";
        m_cutPieces[n] = &piece;
    }
    m_water->howToLine = "m_howto_water.mp3";
    m_sauce->howToLine = "m_howto_sauce.mp3";
    m_meat->howToLine = "m_howto_meat.mp3";
    m_salt->howToLine = "m_howto_salt.mp3";
    m_beans->howToLine = "m_howto_beans.mp3";
    // Hints come from the drag chain while it has a move to offer, then from the completion panel.
    m_coach.setSource([this] {
        const std::optional<NextMove> move = m_drag.nextMove();
        return move ? move : m_completion.nextMove();
    });
}

Draggable& Play3::addBottle(sp::Sprite* bottle, sp::Sprite* lid, const Draggable* predecessor,
                            sp::Vec2 pourPoint, sp::Color stream, std::function<void()> endOfStep) {
    // Back home, a bottle pulses with its cap, the water too, though it did not at first.
    Draggable& item = withLid(m_drag.add(bottle, m_potRect, predecessor), lid);
    // The parameters are captured by value, since the callback runs after this function has
    // returned.
    item.onDelivered = [this, bottle, pourPoint, stream, endOfStep] {
        pour(bottle, {.pourPoint = pourPoint,
                      .tiltDeg = 100,
                      .pourSec = 1.0,
                      .startOfPouring =
                          [this, stream] {
                              playEffect("m_falling.mp3");
                              // Water and sauce share one shower, so its colour is set anew for
                              // each pour, before the system restarts.
                              m_shower->setColor(stream);
                              m_shower->resetSystem();
                          },
                      .endOfPouring =
                          [this] {
                              m_shower->stopSystem();
                              coinReward();
                          },
                      .endOfStep = endOfStep});
    };
    return item;
}

// Runs two actions side by side on one sprite, the path into the pot and a full turn. The end
// callback hangs on the path, so it fires after 0.5 + sinkSec seconds whatever the spin does.
void Play3::drop(Draggable& item, double sinkSec, double spinDelaySec, std::function<void()> end) {
    sp::Sprite* sprite = item.sprite();
    sprite->runAction(sequence(moveTo(0.5, kAbovePot), call([sprite] {
                                   // Behind the pot's front from here on: it sinks into the pot.
                                   sprite->setZOrder(1);
                               }),
                               moveTo(sinkSec, kIntoPot), call(std::move(end))));
    // For the meat (sink 1.0, delay 0.5) the turn runs from 0.5 to 1.5 seconds, just while it
    // sinks; for a cut piece (0.5 and 0) it runs from 0 to 1.0, the whole path.
    sprite->runAction(sequence(delay(spinDelaySec), rotateBy(1.0, 360)));
}

// While another piece is missing, this frees the input for the next drag; with all three done it
// starts the cooking. The piece at hand must already count as done here, or the last one would not
// lead to cook().
void Play3::pieceDone(Draggable& piece) {
    coinReward();
    piece.sprite()->setVisible(false);
    for (const Draggable* other : m_cutPieces) {
        if (!other->done()) {
            setInputLock(false);
            return;
        }
    }
    cook(); // input stays locked for good
}

// Paid nine times in a full game: for five ingredients, three cut pieces and the filled bowl.
void Play3::coinReward() {
    m_reward.pay(kRewardSpot);
}

void Play3::cook() {
    // The lid lifts, turns once and lands on the pot; then the pot goes onto the fire.
    m_utensilTop->setZOrder(3);
    // The lid rises from y 190 to 340 in one second and lands at 200 after two; its turn ends at
    // 1.5, before it lands. After a second's rest cookOnFire() follows at 3.0.
    m_utensilTop->runAction(sequence(moveBy(1.0, {0, 150}), moveTo(1.0, m_utensilPosition),
                                     delay(1.0), call([this] { cookOnFire(); })));
    m_utensilTop->runAction(rotateBy(1.5, 360));
}

void Play3::cookOnFire() {
    m_fire->setVisible(true);
    // The three parts of the closed pot share one position, so the same new point and scale keep
    // them together.
    for (sp::Sprite* part : {m_utensilBack, m_utensilFront, m_utensilTop}) {
        part->setPosition(kOnFire);
        part->setScale(kOnFireScale);
    }
    playEffect("m_clock.mp3", true);
    playEffect("m_fire.mp3", true);
    m_countdown.start(Countdown::Pace::AfterASecond, [this] { cooked(); });
}

void Play3::cooked() {
    stopAllEffects(); // ends the clock and the fire
    m_fire->setVisible(false);
    m_utensilTop->runAction(sequence(moveTo(1.0, {628, 315}), call([this] { pourIntoBowl(); })));
}

void Play3::pourIntoBowl() {
    // Full size comes back before the nesting: a child takes on its parent's scale as well as its
    // own, so a back left at 0.4 would look too small against the front.
    m_utensilFront->setScale(1.0f);
    m_utensilBack->setScale(1.0f);
    // The back now moves and turns with the front, so the pot pours as one.
    std::unique_ptr<sp::Node> back = m_utensilBack->detachFromParent();
    // Ownership moves into the front's children, so the sprite lives on and m_utensilBack still
    // points to it. Its position below is therefore relative to the front, not to the layer.
    m_utensilFront->addChild(std::move(back), -1);
    m_utensilBack->setPosition({103, 75});
    m_utensilFront->setPosition({648, 320});
    m_utensilTop->setZOrder(0);
    m_bowlBack->setVisible(true);
    m_bowlFront->setVisible(true);
    // The pot is tilted at 0.5 seconds, the soup grows until 1.5 during the delay, the pot is
    // upright at 2.0 and 700 points to the right at 3.0, when the done button appears.
    m_utensilFront->runAction(sequence(rotateBy(0.5, -50), call([this] { fillBowl(); }), delay(1.0),
                                       rotateBy(0.5, 50), moveBy(1.0, kOffToTheRight),
                                       call([this] { m_completion.showDoneButton(); })));
}

void Play3::fillBowl() {
    // The last coins come when the bowl is full, just as the pot starts to tilt back.
    m_bowlSoup->runAction(sequence(scaleTo(1.0, 1.0f), call([this] { coinReward(); })));
}

} // namespace sugarplum
