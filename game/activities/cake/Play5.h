#pragma once

#include "base/Vec2.h"
#include "kit/CompletionPanel.h"
#include "kit/Draggable.h"
#include "kit/StepReward.h"
#include "shell/GameLayer.h"

#include <memory>

namespace sp {
class MenuButton;
class Sprite;
} // namespace sp

namespace sugarplum {

/// Cake baking in three phases, each a new scene of this class, the phase kept under "part":
/// mixing (six ingredients and the mixer into the bowl), baking (the pan into the oven for a
/// six-second countdown) and decorating (cream rubbed over the cake, then the cherries). Every
/// step but the egg pays 2 coins; the done button at the end opens the completion panel.
class Play5 final : public GameLayer {
public:
    static std::unique_ptr<sp::Scene> createScene(sp::Engine& engine);
    using GameLayer::GameLayer;
    const char* className() const override { return "Play5"; }

    /// One phase of the cake: builds its items on the layer when made, and acts on the touches
    /// (by default through its drag board). Each phase has a unit of its own.
    class Phase {
    public:
        explicit Phase(Play5& layer) : m_layer(layer), m_drag(layer) {}
        virtual ~Phase() = default;
        virtual void touchBegan(sp::Vec2 point) { m_drag.touchBegan(point); }
        virtual void touchMoved(sp::Vec2 point) { m_drag.touchMoved(point); }
        virtual void touchEnded(sp::Vec2 point) { m_drag.touchEnded(point); }

    protected:
        Play5& m_layer;
        DragBoard m_drag;
    };

    /// Where a step pays unless it says otherwise: over the bowl.
    static constexpr sp::Vec2 kRewardSpot{548, 190};

    // What the phases share.
    /// The sparkle at `spot`, and 2 coins flying to the counter.
    void coinReward(sp::Vec2 spot = kRewardSpot);
    /// The phases in their order, as stored under "part".
    enum class CakePhase { Mixing, Baking, Decorating };
    /// The phase is over: `next` goes under "part", and a new scene builds that phase.
    void startPhase(CakePhase next);
    void showDoneButton() { m_completion.showDoneButton(); }
    std::optional<NextMove> doneButtonMove() const { return m_completion.nextMove(); }
    sp::Sprite* ovenDoor() const { return m_ovenDoor; }

protected:
    bool build() override;
    bool onTouchBegan(const sp::Touch& touch) override;
    void onTouchMoved(const sp::Touch& touch) override;
    void onTouchEnded(const sp::Touch& touch) override;

private:
    void buildKitchen();
    void buildOverlays();

    std::unique_ptr<Phase> m_phase;
    CompletionPanel m_completion;
    StepReward m_reward;
    sp::Sprite* m_ovenDoor = nullptr;
};

} // namespace sugarplum
