#pragma once

#include "base/Vec2.h"
#include "runtime/Overlay.h"

#include <memory>

namespace sp {
class Engine;
class Node;
} // namespace sp

namespace sugarplum {

/// The play-time limit with its goodnight card. Once the time chosen in the corner is up, the
/// card (the sugarplum yawning) comes at the child's next return to the chooser or the home
/// menu, at once when a menu is showing, and at the latest `kGraceSeconds` after the time is up,
/// wherever the child is. The card holds the game still (what was played is stored already)
/// and stays until a grown-up passes the gate through its small corner button; a new period
/// of play starts then.
class BedTime final : public sp::Overlay {
public:
    static constexpr double kGraceSeconds = 180.0;
    static constexpr sp::Vec2 kGrownUpButton{1040, 56};

    explicit BedTime(sp::Engine& engine);
    ~BedTime() override;
    BedTime(const BedTime&) = delete;
    BedTime& operator=(const BedTime&) = delete;

    /// The one of `engine`'s game; null before the game has launched.
    static BedTime* of(sp::Engine& engine);

    /// Minutes of play from now (0: no limit).
    void setLimit(int minutes);
    int limit() const { return m_minutes; }
    double played() const { return m_played; }

    bool isShown() const override { return m_shown; }
    sp::Node* root() override { return m_root.get(); }
    void handle(const sp::InputEvent& event) override;
    void advance(double seconds) override;

private:
    void show();
    void dismiss();

    sp::Engine& m_engine;
    std::unique_ptr<sp::Node> m_root;
    sp::Node* m_button = nullptr;
    int m_minutes = 0;
    double m_played = 0;
    bool m_shown = false;
    bool m_pressed = false;
};

} // namespace sugarplum
