#pragma once

#include "base/Rect.h"
#include "base/Vec2.h"
#include "kit/CompletionPanel.h"
#include "kit/Countdown.h"
#include "kit/DragLayer.h"
#include "kit/Draggable.h"
#include "kit/StepReward.h"

#include <functional>
#include <memory>

namespace sp {
class MenuButton;
class Sprite;
} // namespace sp

namespace sugarplum {

/// Burger making: oil into the pan, the chicken fried there for six seconds, then a burger
/// stacked on its bun: lettuce, the fried chicken, mayonnaise, ketchup, salad and the top bun,
/// each sliding in from the right in turn. Every step earns 2 coins; the done button then
/// opens the completion panel.
class Play4 final : public DragLayer {
public:
    static std::unique_ptr<sp::Scene> createScene(sp::Engine& engine);
    using DragLayer::DragLayer;
    const char* className() const override { return "Play4"; }

protected:
    bool build() override;

private:
    void buildKitchen();
    void buildBurgerLayers();
    void buildOverlays();
    void makeDraggable();
    /// An ingredient that slides in later, to the burger; `onDelivered` is its step.
    Draggable& addSlidingIngredient(sp::Sprite* sprite);

    void pourOil();
    void fry();
    void startFrying();
    void fried();
    void returnPan();
    void putChickenOnBurger();
    /// The mayonnaise or the ketchup bottle: upside down over the burger, its `stream` and
    /// then its `layer` growing, then `next` slides in.
    void squeeze(sp::Sprite* bottle, sp::Sprite* stream, sp::Sprite* layer, Draggable& next);
    /// The lettuce, the salad and the top bun: onto the burger, with the reward 1.0 s later.
    void layOnBurger(Draggable& item, std::function<void()> then);
    void coinReward();

    bool m_fried = false;
    sp::Rect m_panRect;
    sp::Rect m_plateRect;
    sp::Vec2 m_burgerPosition{498, 200};
    sp::Vec2 m_arrivalPosition{948, 320};

    Countdown m_countdown;
    CompletionPanel m_completion;
    StepReward m_reward;
    Draggable* m_oil = nullptr;
    Draggable* m_chicken = nullptr;
    Draggable* m_lettuce = nullptr;
    Draggable* m_mayonnaise = nullptr;
    Draggable* m_ketchup = nullptr;
    Draggable* m_salad = nullptr;
    Draggable* m_topBun = nullptr;

    sp::Sprite* m_pan = nullptr;
    sp::Sprite* m_fire = nullptr;
    sp::Sprite* m_burgerPlate = nullptr;
    sp::Sprite* m_bottomBun = nullptr;
    sp::Sprite* m_topBunSprite = nullptr;
    sp::Sprite* m_panOil = nullptr;
    sp::Sprite* m_oilStream = nullptr;
    sp::Sprite* m_oilBottle = nullptr;
    sp::Sprite* m_materialPlate = nullptr;
    sp::Sprite* m_chickenPiece = nullptr;
    sp::Sprite* m_lettuceSprite = nullptr;
    sp::Sprite* m_burgerMeat = nullptr;
    sp::Sprite* m_mayonnaiseStream = nullptr;
    sp::Sprite* m_burgerMayonnaise = nullptr;
    sp::Sprite* m_mayonnaiseBottle = nullptr;
    sp::Sprite* m_ketchupStream = nullptr;
    sp::Sprite* m_burgerKetchup = nullptr;
    sp::Sprite* m_ketchupBottle = nullptr;
    sp::Sprite* m_saladSprite = nullptr;
};

} // namespace sugarplum
