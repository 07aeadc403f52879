// Phase 1 of the cake, baking: the oven door is tapped open through its three pictures, the pan
// of batter is dragged into the oven, the door is tapped shut, and while a red countdown goes
// from 6 to 0 to a ticking clock the batter turns into a cake. The cake comes out onto the
// table, and the decorating starts.

#include "activities/cake/Play5Phases.h"

#include "action/Actions.h"
#include "kit/Animations.h"
#include "kit/Countdown.h"
#include "kit/MyClass.h"
#include "scene/Label.h"
#include "scene/Sprite.h"

#include <string>

namespace sugarplum {

using namespace sp::act;

namespace {

constexpr sp::Vec2 kInTheOven{510, 260};
constexpr float kInTheOvenScale = 0.5f;
constexpr double kDoorStepSec = 0.2;

class Baking final : public Play5::Phase {
public:
    explicit Baking(Play5& layer) : Phase(layer) {
        build();
        makeDraggable();
    }

    void touchBegan(sp::Vec2 point) override {
        if (m_doorRect.contains(point) && !m_layer.isInputLocked()) {
            tapDoor();
        } else {
            m_drag.touchBegan(point);
        }
    }

private:
    void build();
    void makeDraggable();
    void tapDoor();
    /// Door pictures 1, 2, 3, one each 0.2 s; open, the pan can be picked.
    void nextDoorPicture();
    /// Door pictures 3, 2, 1; shut, the baking starts.
    void previousDoorPicture();
    void putPanIn();
    void bake();
    void baked();

    Countdown m_countdown;
    /// The door picture shown; 4 once fully open, 0 once shut again.
    int m_doorFrame = 0;
    bool m_doorOpened = false;
    sp::Rect m_doorRect;
    sp::Sprite* m_arrow = nullptr;
    sp::Sprite* m_panSprite = nullptr;
    sp::Sprite* m_batter = nullptr;
    sp::Sprite* m_cake = nullptr;
    /// Done: inside the oven.
    Draggable* m_pan = nullptr;
};

void Baking::build() {
    // The door's frames as it opens and closes.
    m_layer.keepPictures({"p5_oven_door_2.png", "p5_oven_door_3.png"});
    m_arrow = m_layer.addSprite("c_arrow.png", {528, 250}, 5);
    m_arrow->runAction(repeatForever(sequence(moveBy(0.3, {10, -10}), moveBy(0.3, {-10, 10}))));
    m_panSprite = m_layer.addSprite("p5_pan.png", kPanOnTable, 0);
    m_batter = m_layer.addSprite("p5_pan_mixture.png", kCakeInPan, 0, m_panSprite);
    m_cake = m_layer.addSprite("p5_pan_cake.png", kCakeInPan, 0, m_panSprite);
    m_cake->setOpacity(0);
    m_countdown.build(m_layer, {548, 520});
}

void Baking::makeDraggable() {
    // Where the door is tapped and the pan let go: the door without its top 100 points.
    m_doorRect = Animations::rectSize(m_layer.ovenDoor(), 0, 0, 0, -100);
    // The pan waits for the open door; it goes in where the finger lifts.
    m_pan = &m_drag.add(
        m_panSprite, m_doorRect, nullptr,
        {.delivery = DraggableDef::Delivery::OnRelease, .returnSec = 0.5, .hitRectAtBuild = false});
    m_pan->onDelivered = [this] { putPanIn(); };
    m_pan->onReturned = [this] { MyClass::ScaleTo(m_panSprite); };
    m_pan->howToLine = "m_howto_oven.mp3";

    m_layer.coach().setSource([this]() -> std::optional<NextMove> {
        const NextMove tapDoor{.item = m_layer.ovenDoor(),
                               .target = m_doorRect.center(),
                               .gesture = NextMove::Gesture::Tap,
                               .howToLine = "m_howto_oven_door.mp3"};
        if (!m_doorOpened || m_pan->done()) {
            return tapDoor;
        }
        return m_drag.nextMove();
    });
}

void Baking::tapDoor() {
    m_layer.playEffect("m_ovendoor.mp3");
    if (!m_doorOpened) {
        m_doorOpened = true;
        m_layer.setInputLock(true);
        m_arrow->setVisible(false);
        m_layer.runAction(
            repeat(sequence(call([this] { nextDoorPicture(); }), delay(kDoorStepSec)), 3));
    } else if (m_pan->done()) {
        m_layer.setInputLock(true);
        m_arrow->setVisible(false);
        m_layer.runAction(
            repeat(sequence(call([this] { previousDoorPicture(); }), delay(kDoorStepSec)), 3));
    }
    // Open with the pan still on the table: only the sound.
}

void Baking::nextDoorPicture() {
    ++m_doorFrame;
    Animations::changetexture(m_layer.ovenDoor(),
                              "p5_oven_door_" + std::to_string(m_doorFrame) + ".png");
    if (m_doorFrame == 3) {
        m_doorFrame = 4;
        m_layer.stopAllActions();
        MyClass::ScaleTo(m_panSprite);
        m_pan->takeHitRect();
        m_layer.setInputLock(false);
    }
}

void Baking::previousDoorPicture() {
    --m_doorFrame;
    Animations::changetexture(m_layer.ovenDoor(),
                              "p5_oven_door_" + std::to_string(m_doorFrame) + ".png");
    if (m_doorFrame == 1) {
        m_doorFrame = 0;
        m_layer.stopAllActions();
        bake(); // input stays locked to the end of the phase
    }
}

void Baking::putPanIn() {
    m_layer.stopAllEffects();
    m_panSprite->setPosition(kInTheOven);
    m_panSprite->setScale(kInTheOvenScale);
    m_layer.coinReward(kInTheOven);
    // The door now covers the pan.
    m_panSprite->setZOrder(0);
    m_layer.ovenDoor()->setZOrder(1);
    m_arrow->setPosition({528, 230});
    m_arrow->setVisible(true);
    m_layer.setInputLock(false);
}

void Baking::bake() {
    m_cake->runAction(fadeIn(4.0));
    m_batter->runAction(fadeOut(4.0));
    m_layer.playEffect("m_clock.mp3", true);
    m_countdown.start(Countdown::Pace::AtOnce, [this] { baked(); });
}

void Baking::baked() {
    m_layer.stopAllEffects();
    // The door opens and the cake is back on the table.
    Animations::changetexture(m_layer.ovenDoor(), "p5_oven_door_3.png");
    m_panSprite->setZOrder(1);
    m_layer.ovenDoor()->setZOrder(0);
    m_panSprite->setScale(1.0f);
    m_panSprite->setPosition(kPanOnTable);
    m_layer.coinReward(kPanOnTable);
    m_layer.runAction(
        sequence(delay(2.0), call([this] { m_layer.startPhase(Play5::CakePhase::Decorating); })));
}

} // namespace

std::unique_ptr<Play5::Phase> makeBaking(Play5& layer) {
    return std::make_unique<Baking>(layer);
}

} // namespace sugarplum
