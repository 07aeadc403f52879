#pragma once

#include "base/Vec2.h"
#include "kit/DragLayer.h"
#include "kit/StepReward.h"

#include <array>
#include <memory>

namespace sugarplum {

/// Table setting: seven objects go onto their outlines on the table, one scene each. The
/// scene shows the objects placed so far (the stored "tool"), the outline of the next one and
/// that object rocking at the right edge; dropped on its outline it snaps into place for 2
/// coins and the scene is built again for the following object, after the seventh the candle.
class Play7 final : public DragLayer {
public:
    static std::unique_ptr<sp::Scene> createScene(sp::Engine& engine);
    using DragLayer::DragLayer;
    const char* className() const override { return "Play7"; }

    /// Where object k (1 to 7) rests on the table, at [k - 1].
    static constexpr std::array<sp::Vec2, 7> kTargets{{
        {538, 162},
        {540, 305},
        {538, 318},
        {698, 270},
        {383, 270},
        {483, 430},
        {638, 450},
    }};
    static constexpr int kObjectCount = static_cast<int>(kTargets.size());

protected:
    bool build() override;

private:
    /// The stored count, or 0 when the store holds one no table has.
    int readPlacedCount();
    void placed();

    int m_placedCount = 0;
    /// The object this scene offers, 1 to 7.
    int m_current = 1;
    StepReward m_reward;
};

} // namespace sugarplum
