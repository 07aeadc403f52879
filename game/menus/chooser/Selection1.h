#pragma once

#include "base/Rect.h"
#include "base/Vec2.h"
#include "shell/GameLayer.h"

#include <array>
#include <memory>

namespace sp {
class Sprite;
}

namespace sugarplum {

/// The activity chooser: five picture buttons, the first four with a pulsing caption. A touch
/// on a button says the activity's name, and one second later the scene fades to it.
class Selection1 final : public GameLayer {
public:
    static std::unique_ptr<sp::Scene> createScene(sp::Engine& engine);
    using GameLayer::GameLayer;
    const char* className() const override { return "Selection1"; }

    void onKeyReleased(const sp::KeyEvent& key) override;

protected:
    bool build() override;
    bool onTouchBegan(const sp::Touch& touch) override;

private:
    void choose(int n);

    std::array<sp::Vec2, 5> m_buttonPositions{
        {{638, 540}, {468, 390}, {708, 370}, {528, 230}, {1008, 80}}};
    /// Seconds each caption rests after its pulse; button 5 rests one of them, drawn at build.
    std::array<float, 4> m_captionPauses{0.5f, 1.0f, 1.5f, 2.0f};
    std::array<sp::Sprite*, 5> m_buttons{};
    std::array<sp::Sprite*, 4> m_captions{};
    std::array<sp::Rect, 5> m_buttonRects{};
    enum class ChoiceState {
        Open,
        /// By the first accepted touch: the chooser takes one choice only.
        Made,
        /// The back key left during the second after a choice: the choice is dropped, so the
        /// player lands on the home menu and nowhere else.
        Cancelled,
    };
    ChoiceState m_choice = ChoiceState::Open;
};

} // namespace sugarplum
