#pragma once

#include "base/Vec2.h"
#include "kit/CoinCounter.h"
#include "shell/GameLayer.h"

#include <array>
#include <memory>

namespace sp {
class Label;
class MenuButton;
class Sprite;
} // namespace sp

namespace sugarplum {

/// Mice catch: six sacks on a field, a mouse (from the 4th catch on, two) pops up behind one
/// for a moment and is caught with a tap, 2 coins a catch. A one-minute clock ends the game
/// with a score panel: 3 points a mouse and the best score ever.
class Play1 final : public GameLayer {
public:
    static std::unique_ptr<sp::Scene> createScene(sp::Engine& engine);
    using GameLayer::GameLayer;
    const char* className() const override { return "Play1"; }

protected:
    bool build() override;
    bool onTouchBegan(const sp::Touch& touch) override;

private:
    /// Every second: starts an appearance cycle unless one is running.
    void miceCatch();
    /// Every second: the clock; at zero the game ends.
    void timer();
    void endOfGame();
    void MenuCloseCallback(sp::MenuButton* sender);

    void popUp();
    void hide();
    static sp::Vec2 downPosition(sp::Vec2 hole) { return hole + sp::Vec2{0, -50}; }

    static constexpr std::array<sp::Vec2, 6> kHoles{
        {{298, 320}, {518, 320}, {738, 300}, {318, 160}, {538, 145}, {808, 160}}};
    /// Pauses before the mice come up, in seconds; only their whole part is used.
    static constexpr std::array<float, 5> kPauses{1.0f, 3.0f, 2.0f, 1.5f, 2.5f};
    /// How long the mice stay up, in seconds: while at most 3 are caught, then after.
    static constexpr std::array<float, 2> kStays{0.6f, 0.9f};
    static constexpr int kSeconds = 60;
    static constexpr int kPointsPerMouse = 3;

    std::array<sp::Sprite*, 6> m_mice{};
    std::array<sp::Sprite*, 6> m_sacks{};
    std::array<int, 2> m_slotHoles{};
    /// True while the mouse of that slot cannot be caught: not up yet, caught, or hidden.
    std::array<bool, 2> m_slotDone{};
    /// Where the mice's cycle is: a pause, the mice up, and a short rest once they have gone.
    enum class Cycle { Idle, Waiting, MiceUp, Resting };
    Cycle m_cycle = Cycle::Idle;
    /// Mice the current cycle shows (slots 0 to m_shown - 1).
    int m_shown = 1;
    /// Mice caught in this game.
    int m_caught = 0;
    int m_secondsLeft = kSeconds;
    /// Gentle play, as the corner set it when the game was built.
    bool m_gentle = false;
    int m_bestScore = 0;

    CoinCounter m_coins;
    sp::Sprite* m_cycleRunner = nullptr;
    sp::Label* m_clockLabel = nullptr;
    sp::Label* m_bestLabel = nullptr;
    sp::Label* m_scoreLabel = nullptr;
    sp::Sprite* m_scorePanel = nullptr;
    sp::MenuButton* m_homeButton = nullptr;
    sp::MenuButton* m_playAgainButton = nullptr;
    sp::MenuButton* m_panelHomeButton = nullptr;
};

} // namespace sugarplum
