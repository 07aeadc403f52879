#pragma once

#include "base/Vec2.h"
#include "kit/CompletionPanel.h"
#include "kit/DragLayer.h"
#include "kit/StepReward.h"

#include <array>
#include <memory>

namespace sp {
class MenuButton;
class Sprite;
} // namespace sp

namespace sugarplum {

/// Candle lighting, the end of the table setting: in a lamplit room a girl waits at a table
/// with two outlines. The two objects slide up from below and go onto their own outlines in
/// either order, 2 coins each; then a lighter slides up, and the finger that brings it into
/// the candle's outline lights the candle. The lighter leaves, and the done button opens the
/// completion panel.
class Play8 final : public DragLayer {
public:
    static std::unique_ptr<sp::Scene> createScene(sp::Engine& engine);
    using DragLayer::DragLayer;
    const char* className() const override { return "Play8"; }

protected:
    bool build() override;

private:
    void buildRoom();
    /// Object n (0 or 1) with its shade; it slides up to its home and can then be dragged.
    void buildObject(int n);
    void buildLighter();
    void placed(int n);
    void lighterArrives();
    void lightCandle();

    /// Where the objects rest on the table; the candle's flame burns at the second.
    static constexpr std::array<sp::Vec2, 2> kTargets{{{590, 240}, {793, 217}}};
    /// Where the objects wait to be dragged, once they have slid up.
    static constexpr std::array<sp::Vec2, 2> kHomes{{{748, 100}, {628, 100}}};

    CompletionPanel m_completion;
    StepReward m_reward;
    std::array<Draggable*, 2> m_objects{};
    std::array<sp::Sprite*, 2> m_shades{};
    Draggable* m_lighter = nullptr;
    sp::Sprite* m_flame = nullptr;
};

} // namespace sugarplum
