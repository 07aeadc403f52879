#pragma once

#include "base/Rect.h"
#include "base/Vec2.h"
#include "kit/CompletionPanel.h"
#include "kit/Countdown.h"
#include "kit/DragLayer.h"
#include "kit/Draggable.h"
#include "kit/StepReward.h"

#include <array>
#include <functional>
#include <memory>

namespace sp {
class MenuButton;
class ParticleSystem;
class Sprite;
} // namespace sp

namespace sugarplum {

/// Soup cooking: water, sauce, meat, salt and beans go into the pot one after the other, then
/// the three cut pieces in any order; each pours or drops itself in for 2 coins. The lid closes,
/// the pot cooks on the fire for six seconds and is poured into a bowl; the done button then
/// opens the completion panel.
class Play3 final : public DragLayer {
public:
    static std::unique_ptr<sp::Scene> createScene(sp::Engine& engine);
    using DragLayer::DragLayer;
    const char* className() const override { return "Play3"; }

protected:
    bool build() override;

private:
    void buildKitchen();
    void buildIngredients();
    void buildOverlays();
    void makeDraggable();

    /// The water or the sauce bottle with its cap: poured with the shower, tinted `stream`, and
    /// "m_falling.mp3".
    Draggable& addBottle(sp::Sprite* bottle, sp::Sprite* lid, const Draggable* predecessor,
                         sp::Vec2 pourPoint, sp::Color stream, std::function<void()> endOfStep);
    /// The meat or a cut piece: above the pot, sink behind its front, spinning on the way.
    void drop(Draggable& item, double sinkSec, double spinDelaySec, std::function<void()> end);
    void pieceDone(Draggable& piece);
    void coinReward();

    /// The cooking, started by the third cut piece: steps A to E.
    void cook();
    void cookOnFire();
    void cooked();
    void pourIntoBowl();
    void fillBowl();

    sp::Vec2 m_utensilPosition{548, 200};
    sp::Vec2 m_bowlPosition{548, 170};
    sp::Rect m_potRect;

    Countdown m_countdown;
    CompletionPanel m_completion;
    StepReward m_reward;
    Draggable* m_water = nullptr;
    Draggable* m_sauce = nullptr;
    Draggable* m_meat = nullptr;
    Draggable* m_salt = nullptr;
    Draggable* m_beans = nullptr;
    std::array<Draggable*, 3> m_cutPieces{};

    sp::Sprite* m_utensilTop = nullptr;
    sp::Sprite* m_utensilBack = nullptr;
    sp::Sprite* m_utensilFront = nullptr;
    sp::ParticleSystem* m_shower = nullptr;
    sp::ParticleSystem* m_saltGrains = nullptr;
    sp::Sprite* m_bowlBack = nullptr;
    sp::Sprite* m_bowlSoup = nullptr;
    sp::Sprite* m_bowlFront = nullptr;
    sp::Sprite* m_fire = nullptr;
    sp::Sprite* m_waterBottle = nullptr;
    sp::Sprite* m_waterLid = nullptr;
    sp::Sprite* m_sauceBottle = nullptr;
    sp::Sprite* m_sauceLid = nullptr;
    sp::Sprite* m_meatPlate = nullptr;
    sp::Sprite* m_meatPiece = nullptr;
    sp::Sprite* m_saltShaker = nullptr;
    sp::Sprite* m_beansJar = nullptr;
    std::array<sp::Sprite*, 3> m_cutPieceSprites{};
    sp::Sprite* m_beansFalling = nullptr;
};

} // namespace sugarplum
