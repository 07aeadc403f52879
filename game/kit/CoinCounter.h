#pragma once

#include "base/Vec2.h"
#include "services/SettingsBatch.h"

#include <string>

namespace sp {
class Label;
class Node;
class Sprite;
} // namespace sp

namespace sugarplum {

/// The coin counter of a game scene: the plate, the count label on it, and the coin that flies
/// to it. The balance lives in the store under "coin"; the counter keeps the scene's copy.
class CoinCounter {
public:
    struct Options {
        sp::Vec2 platePosition{548, 590};
        std::string font = "f_DalelandsUncialCondensed.otf";
        /// Scenes that only show the balance have no flying coin.
        bool withFlyingCoin = true;
    };

    /// Reads the balance and builds, on `layer`, the coin (hidden at the centre, z 50), the
    /// plate (z 50) and the count label (plate + (25, -2), size 32, black, z 55), in this order.
    void build(sp::Node& layer, const Options& options);

    int balance() const { return m_balance; }
    /// The earning step: the coin flies from `spot` to the counter, and the balance grows by 2.
    void earn(sp::Vec2 spot) { change(2, spot); }
    /// Changes the balance by `delta` (stopping at the int range): the coin flies from `spot`,
    /// the label shows the new balance when it arrives, and the balance is written under "coin",
    /// in one write with `alongside`, and read back at once.
    void change(int delta, sp::Vec2 spot, const sp::SettingsBatch& alongside = {});
    /// Adds `amount` to the balance (stopping at the int range) without a flight or a label
    /// change: written under "coin", in one write with `alongside`, and read back at once, also
    /// when `amount` is 0.
    void add(int amount, const sp::SettingsBatch& alongside = {});

    sp::Sprite* coin() const { return m_coin; }
    sp::Sprite* plate() const { return m_plate; }
    sp::Label* label() const { return m_label; }

private:
    void save(const sp::SettingsBatch& alongside);

    sp::Node* m_layer = nullptr;
    int m_balance = 0;
    sp::Sprite* m_coin = nullptr;
    sp::Sprite* m_plate = nullptr;
    sp::Label* m_label = nullptr;
};

} // namespace sugarplum
