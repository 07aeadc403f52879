#include "activities/burger/Play4.h"

#include "action/Actions.h"
#include "kit/Animations.h"
#include "kit/Flicker.h"
#include "kit/MyClass.h"
#include "kit/Pouring.h"
#include "runtime/Engine.h"
#include "scene/Label.h"
#include "scene/Sprite.h"
#include "shell/Places.h"

#include <string>

namespace sugarplum {

using namespace sp::act;

namespace {

/// Where each step pays: over the pan.
constexpr sp::Vec2 kRewardSpot{548, 190};
constexpr sp::Vec2 kInPan{523, 185};
/// The pan shrinks onto the cooker at the back while the chicken fries.
constexpr sp::Vec2 kPanOnCooker{553, 385};
constexpr sp::Vec2 kChickenOnCooker{543, 385};
constexpr float kOnCookerScale = 0.4f;
/// The soup's flame, on the burner under the pan on the cooker.
constexpr sp::Vec2 kFireUnderPan{548, 356};
/// Where the pan comes back with the fried chicken, beside the burger.
constexpr sp::Vec2 kPanReturned{798, 190};
constexpr sp::Vec2 kChickenReturned{773, 185};
/// The sliding ingredients come from this far right of where they stop.
constexpr sp::Vec2 kSlide{-500, 0};
constexpr sp::Vec2 kOffToTheRight{700, 0};

} // namespace

std::unique_ptr<sp::Scene> Play4::createScene(sp::Engine& engine) {
    return createSceneWith<Play4>(engine);
}

bool Play4::build() {
    m_completion.build(*this, {.playAgain = Place::Burger, .next = Place::Kitchen, .resetKey = {}});
    buildKitchen();
    buildBurgerLayers();
    buildOverlays();
    makeDraggable();
    // The fried chicken is swapped in later.
    keepPictures({"p4_pan_chicken_2.png", "p3_fire_2.png"});
    // The flame flickers from the start; it is only seen while the chicken fries.
    flicker(*this, m_fire, "p3_fire_1.png", "p3_fire_2.png", 0.2);
    return true;
}

void Play4::buildKitchen() {
    const sp::Vec2 offScreen = m_arrivalPosition - kSlide;
    addSprite("p4_bg.jpg", {548, 320}, -1);
    addSprite("p3_table.png", {548, 320}, 0);
    m_fire = addSprite("p3_fire_1.png", kFireUnderPan, 0);
    m_fire->setVisible(false);
    m_pan = addSprite("p4_pan.png", {548, 190}, 0);
    m_burgerPlate = addSprite("p4_burger_plate.png", {498, 160}, 0);
    m_burgerPlate->setVisible(false);
    m_bottomBun = addSprite("p4_burger_bottom.png", m_burgerPosition, 0);
    m_bottomBun->setVisible(false);
    m_topBunSprite = addSprite("p4_burger_top.png", offScreen, 1);
    m_panOil = addSprite("p4_pan_oil.png", {548, 190}, 0);
    m_panOil->setScale(0.0f);
    // The stream hangs from its top edge and grows downward into the pan.
    m_oilStream = addSprite("p4_oil_falling.png", {528, 300}, 0);
    rollUp(m_oilStream);
    // Only the oil is ready at first; the chicken waits greyed on its plate.
    m_oilBottle = addSprite("p4_oil.png", {348, 190}, 0);
    MyClass::ScaleTo(m_oilBottle);
    m_materialPlate = addSprite("p4_material_plate.png", {748, 160}, 0);
    MyClass::TintTo(m_materialPlate);
    m_chickenPiece = addSprite("p4_pan_chicken_1.png", {748, 170}, 0);
    MyClass::TintTo(m_chickenPiece);
}

void Play4::buildBurgerLayers() {
    // Drawn in this order, so the layers stack from the bun up.
    const sp::Vec2 offScreen = m_arrivalPosition - kSlide;
    m_lettuceSprite = addSprite("p4_burger_lettuce.png", offScreen, 0);
    m_burgerMeat = addSprite("p4_burger_meat.png", m_burgerPosition, 0);
    m_burgerMeat->setVisible(false);
    auto addStream = [this](const std::string& file) {
        sp::Sprite* stream = addSprite(file, {501, 310}, 0);
        rollUp(stream);
        return stream;
    };
    auto addSauce = [this](const std::string& file) {
        sp::Sprite* sauce = addSprite(file, m_burgerPosition, 0);
        sauce->setScale(0.0f);
        return sauce;
    };
    m_mayonnaiseStream = addStream("p4_mayonese_falling.png");
    m_burgerMayonnaise = addSauce("p4_burger_mayonese.png");
    m_mayonnaiseBottle = addSprite("p4_mayonese.png", offScreen, 0);
    m_ketchupStream = addStream("p4_ketchup_falling.png");
    m_burgerKetchup = addSauce("p4_burger_ketchup.png");
    m_ketchupBottle = addSprite("p4_ketchup.png", offScreen, 0);
    m_saladSprite = addSprite("p4_burger_salad.png", offScreen, 0);
}

void Play4::buildOverlays() {
    // Shown only while the chicken fries.
    m_countdown.build(*this, {948, 370});
    m_countdown.label()->setVisible(false);
    m_reward.build(*this, {.coinParticles = true});
    m_completion.buildBurst();
}

void Play4::makeDraggable() {
    m_panRect = Animations::rectSize(m_pan, 0, 0, 0, 0);
    m_plateRect = Animations::rectSize(m_burgerPlate, 0, 0, 0, 0);

    // The oil is done, and the chicken may be picked, only once the bottle has left.
    m_oil = &m_drag.add(m_oilBottle, m_panRect, nullptr, {.doneOnDelivery = false});
    m_oil->onDelivered = [this] { pourOil(); };

    // Raw, the chicken goes to the pan; fried (its target is the plate then), to the burger.
    m_chicken = &m_drag.add(m_chickenPiece, m_panRect, m_oil, {.doneOnDelivery = false});
    m_chicken->onDelivered = [this] {
        if (m_fried) {
            putChickenOnBurger();
        } else {
            fry();
        }
    };

    m_lettuce = &addSlidingIngredient(m_lettuceSprite);
    m_lettuce->onDelivered = [this] {
        layOnBurger(*m_lettuce,
                    [this] { runAction(sequence(delay(1.0), call([this] { returnPan(); }))); });
    };
    m_mayonnaise = &addSlidingIngredient(m_mayonnaiseBottle);
    m_ketchup = &addSlidingIngredient(m_ketchupBottle);
    m_salad = &addSlidingIngredient(m_saladSprite);
    m_topBun = &addSlidingIngredient(m_topBunSprite);
    m_mayonnaise->onDelivered = [this] {
        squeeze(m_mayonnaiseBottle, m_mayonnaiseStream, m_burgerMayonnaise, *m_ketchup);
    };
    m_ketchup->onDelivered = [this] {
        squeeze(m_ketchupBottle, m_ketchupStream, m_burgerKetchup, *m_salad);
    };
    m_salad->onDelivered = [this] {
        layOnBurger(*m_salad, [this] { slideIn(*this, *m_topBun, kSlide); });
    };
    // The burger is finished: input stays locked, only the done button is left.
    m_topBun->onDelivered = [this] {
        layOnBurger(*m_topBun, [this] { m_completion.showDoneButton(); });
    };

    for (Draggable* item :
         {m_oil, m_chicken, m_lettuce, m_mayonnaise, m_ketchup, m_salad, m_topBun}) {
        item->onReturned = [item] { MyClass::ScaleTo(item->sprite()); };
        item->howToLine = "m_howto_burger.mp3";
    }
    m_oil->howToLine = "m_howto_oil.mp3";
    m_chicken->howToLine = "m_howto_chicken.mp3";
    m_coach.setSource([this]() -> std::optional<NextMove> {
        std::optional<NextMove> move = m_drag.nextMove();
        // Fried, the chicken goes to the burger: the hint shows the plate, not the pan.
        if (move && move->item == m_chickenPiece && m_fried) {
            move->howToLine = "m_howto_burger.mp3";
        }
        return move ? move : m_completion.nextMove();
    });
}

Draggable& Play4::addSlidingIngredient(sp::Sprite* sprite) {
    Draggable& item = m_drag.add(sprite, m_plateRect, nullptr, {.hitRectAtBuild = false});
    item.setHome(m_arrivalPosition);
    return item;
}

void Play4::pourOil() {
    pourStream(*this, m_oilBottle,
               {.pourPoint = {593, 290},
                .tiltDeg = -70,
                .sound = "m_falling.mp3",
                .stream = m_oilStream,
                .fills = m_panOil,
                .pays = [this] { coinReward(); },
                .endOfStep =
                    [this] {
                        m_oil->setDone(true);
                        highlightNextStep(*this, {m_chickenPiece});
                        MyClass::TintOut(m_materialPlate);
                    }});
}

void Play4::fry() {
    m_chickenPiece->runAction(sequence(moveTo(1.0, kInPan), call([this] { coinReward(); }),
                                       delay(1.0), call([this] { startFrying(); }), delay(5.0),
                                       call([this] { slideIn(*this, *m_lettuce, kSlide); })));
    m_materialPlate->runAction(sequence(delay(1.0), moveBy(1.0, kOffToTheRight)));
}

void Play4::startFrying() {
    for (sp::Sprite* part : {m_pan, m_panOil}) {
        part->setScale(kOnCookerScale);
        part->setPosition(kPanOnCooker);
    }
    m_chickenPiece->setScale(kOnCookerScale);
    m_chickenPiece->setPosition(kChickenOnCooker);
    m_fire->setVisible(true);
    playEffect("m_clock.mp3", true);
    playAside("m_sizzle.mp3", true);
    // A timer, not an action: timers run first in a frame, so the frying ends (and stops the
    // clock) before the lettuce arrives in that same frame, and its chime is heard.
    m_countdown.start(Countdown::Pace::TimerAfterASecond, [this] { fried(); });
}

void Play4::fried() {
    stopAllEffects(); // ends the clock
    m_fire->setVisible(false);
    Animations::changetexture(m_chickenPiece, "p4_pan_chicken_2.png");
    m_chicken->setDone(true);
    m_fried = true;
    m_chicken->setDropRect(m_plateRect);
    m_burgerPlate->setVisible(true);
    m_bottomBun->setVisible(true);
}

void Play4::returnPan() {
    playEffect("m_adjust.mp3");
    m_pan->setScale(1.0f);
    m_pan->setPosition(kPanReturned);
    m_chickenPiece->setScale(1.0f);
    m_chickenPiece->setPosition(kChickenReturned);
    m_panOil->setScale(0.0f);
    m_chicken->setHome(kChickenReturned);
    m_chicken->takeHitRect();
    MyClass::ScaleTo(m_chickenPiece);
    m_chicken->setDone(false);
    setInputLock(false);
}

void Play4::putChickenOnBurger() {
    m_chicken->setDone(true);
    m_chickenPiece->runAction(sequence(moveTo(1.0, m_burgerPosition), call([this] {
                                           m_chickenPiece->setVisible(false);
                                           m_burgerMeat->setVisible(true);
                                           coinReward();
                                           slideIn(*this, *m_mayonnaise, kSlide);
                                       })));
    m_pan->runAction(sequence(delay(1.0), moveBy(1.0, kOffToTheRight)));
}

void Play4::squeeze(sp::Sprite* bottle, sp::Sprite* stream, sp::Sprite* layer, Draggable& next) {
    pourStream(*this, bottle,
               {.pourPoint = {498, 320},
                .tiltDeg = -180,
                .sound = "m_ketchup.mp3",
                .stream = stream,
                .fills = layer,
                .pays = [this] { coinReward(); },
                .endOfStep = [this, &next] { slideIn(*this, next, kSlide); }});
}

void Play4::layOnBurger(Draggable& item, std::function<void()> then) {
    item.sprite()->runAction(sequence(moveTo(1.0, m_burgerPosition), call([this, then] {
                                          coinReward();
                                          then();
                                      })));
}

void Play4::coinReward() {
    m_reward.pay(kRewardSpot);
}

} // namespace sugarplum
