#include "activities/candle/Play8.h"

#include "action/Actions.h"
#include "kit/Animations.h"
#include "kit/Flicker.h"
#include "kit/MyClass.h"
#include "kit/Rocking.h"
#include "runtime/Engine.h"
#include "scene/Sprite.h"
#include "shell/Places.h"
#include "shell/SettingsKeys.h"

#include <string>

namespace sugarplum {

using namespace sp::act;

namespace {

constexpr sp::Vec2 kCentre{548, 320};
/// The objects start this far below their homes, out of sight.
constexpr sp::Vec2 kBelowTheScreen{0, -500};
constexpr sp::Vec2 kLighterStart{748, -180};
constexpr sp::Vec2 kLighterHome{748, 100};
constexpr sp::Vec2 kLighterLeaves{700, 0};

/// Object n's picture (1 or 2), or with `part` "_shade" its outline's.
std::string objectPicture(int n, const char* part = "") {
    return "p8_obj_" + std::to_string(n) + part + ".png";
}

/// Held 30 above the finger like the table objects, back home in half a second.
constexpr DraggableDef kHeldAboveTheFinger{.fingerOffset = {0, 30},
                                           .returnSec = 0.5,
                                           .releaseStopsEffects = false,
                                           .hitRectAtBuild = false};

} // namespace

std::unique_ptr<sp::Scene> Play8::createScene(sp::Engine& engine) {
    return createSceneWith<Play8>(engine);
}

bool Play8::build() {
    m_completion.build(*this, {.playAgain = Place::Table,
                               .next = Place::Chooser,
                               .resetKey = keys::kTableTool,
                               .doneStopsEffects = false});
    buildRoom();
    buildObject(0);
    buildObject(1);
    m_flame = addSprite("p8_candle_flame_1.png", kTargets[1]);
    m_flame->setVisible(false);
    buildLighter();
    m_reward.build(*this);
    m_completion.buildBurst();

    // The flame flickers from the start; it is only seen once the candle is lit.
    flicker(*this, m_flame, "p8_candle_flame_1.png", "p8_candle_flame_2.png", 0.1);
    return true;
}

void Play8::buildRoom() {
    addSprite("p8_bg.png", kCentre, -1);
    addSprite("p8_bulb.png", kCentre);
    addSprite("p8_chr.png", kCentre);
    sp::Sprite* eyes = addSprite("p8_chr_eyes.png", kCentre);
    MyClass::eyeOpenClose(eyes, "p8_chr_eyes.png", "p8_chr_eyesClosed.png");
    addSprite("p8_chr_hairs.png", kCentre);
    addSprite("p8_table.png", kCentre);
    addSprite("p8_light.png", kCentre);
}

void Play8::buildObject(int n) {
    m_shades[n] = addSprite(objectPicture(n + 1, "_shade"), kTargets[n]);
    sp::Sprite* sprite = addSprite(objectPicture(n + 1), kHomes[n] + kBelowTheScreen);
    rock(sprite);
    DraggableDef def = kHeldAboveTheFinger;
    def.delivery = DraggableDef::Delivery::OnRelease;
    // Only its own outline takes it; the other one sends it home like any miss.
    Draggable& object =
        m_drag.add(sprite, Animations::rectSize(m_shades[n], 0, 0, 0, 0), nullptr, def);
    object.setHome(kHomes[n]);
    object.onDelivered = [this, n] { placed(n); };
    object.onReturned = [sprite] { rock(sprite); };
    object.howToLine = "m_howto_table.mp3";
    m_objects[n] = &object;
    // Touches act once it has slid in.
    sprite->runAction(sequence(moveTo(1.0, kHomes[n]), call([&object] { object.takeHitRect(); })));
}

void Play8::buildLighter() {
    sp::Sprite* sprite = addSprite("p8_lighter.png", kLighterStart);
    rock(sprite);
    DraggableDef def = kHeldAboveTheFinger;
    // It lights the candle as the finger enters the candle's outline and stays in the finger a
    // moment longer.
    def.heldThroughDelivery = true;
    m_lighter = &m_drag.add(sprite, Animations::rectSize(m_shades[1], 0, 0, 0, 0), nullptr, def);
    m_lighter->setHome(kLighterHome);
    m_lighter->onDelivered = [this] { lightCandle(); };
    m_lighter->onReturned = [sprite] { rock(sprite); };
    m_lighter->howToLine = "m_howto_candle.mp3";
    m_coach.setSource([this]() -> std::optional<NextMove> {
        std::optional<NextMove> move = m_drag.nextMove();
        // The lighter waits for both objects, off screen.
        if (move && move->item == m_lighter->sprite() &&
            !(m_objects[0]->done() && m_objects[1]->done())) {
            return std::nullopt;
        }
        return move ? move : m_completion.nextMove();
    });
}

void Play8::placed(int n) {
    m_objects[n]->sprite()->setPosition(kTargets[n]);
    m_reward.pay(kTargets[n]);
    if (m_objects[0]->done() && m_objects[1]->done()) {
        lighterArrives(); // input stays locked until it is there
    } else {
        setInputLock(false);
    }
}

void Play8::lighterArrives() {
    m_lighter->sprite()->runAction(sequence(moveTo(1.0, kLighterHome), call([this] {
                                                m_lighter->takeHitRect();
                                                playEffect("sssss.mp3");
                                                setInputLock(false);
                                            })));
}

void Play8::lightCandle() {
    m_flame->setVisible(true);
    // Input stays locked: from here on only the done button responds.
    m_lighter->sprite()->runAction(sequence(delay(1.0), call([this] { m_lighter->letGo(); }),
                                            delay(1.0), moveBy(1.0, kLighterLeaves),
                                            call([this] { m_completion.showDoneButton(); })));
}

} // namespace sugarplum
