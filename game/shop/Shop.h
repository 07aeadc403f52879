#pragma once

#include "base/Vec2.h"
#include "kit/CoinCounter.h"

#include <functional>
#include <string>
#include <vector>

namespace sp {
class Label;
class MenuButton;
class Sprite;
} // namespace sp

namespace sugarplum {

class GameLayer;

/// One thing a shop sells.
struct ShopItem {
    int price;
    /// Settings key holding 0 while for sale, the price paid once bought.
    std::string key;
    /// Where the paid coin starts its flight to the counter.
    sp::Vec2 coinSpot;
};

/// A button of the coin store panel: picture number `number`, at `position` in the panel, drawn
/// at `scale`.
struct StoreButton {
    enum class Action { RewardedVideo, Close, None };
    int number;
    sp::Vec2 position;
    Action action;
    bool hidden = false;
    float scale = 1.0f;
};

/// What one shop sells and how it looks; everything else is the same in every shop.
struct ShopDef {
    std::vector<ShopItem> items;
    std::vector<StoreButton> storeButtons;
    /// The stored value from which an item counts as owned; below it, the item is for sale.
    int ownedFrom = 10;
    /// The scene's change on screen once item `index` is bought.
    std::function<void(int index)> onPurchased;
};

/// Spending coins in a scene: the balance and its counter, the purchase dialog, the coin store
/// panel that opens when the balance is too small, the rewarded video it offers, and the intake
/// of rewarded credit every 0.2 s. The scene's input lock is held while the dialog or the store
/// is open.
class Shop {
public:
    enum class State { Browsing, Dialog, Store, RewardedVideo };

    explicit Shop(GameLayer& layer) : m_layer(layer) {}

    /// The purchase dialog and the store panel, both hidden at the centre, z 500 on the layer.
    void buildPanels(ShopDef def);
    /// Reads who owns what and schedules `coinCollect` every 0.2 s on the layer.
    void start();
    /// The coin (z 50), the counter plate (z 50) and its count label (z 55), where the layer
    /// keeps its counter.
    void buildCounter();

    int balance() const { return m_coins.balance(); }
    int itemCount() const { return static_cast<int>(m_def.items.size()); }
    const ShopItem& item(int index) const { return m_def.items[index]; }
    bool isOwned(int index) const { return m_owned[index] >= m_def.ownedFrom; }

    /// Offers item `index` in the purchase dialog, which slides in; input stays locked until
    /// the dialog or the store closes. An item that is not sold here is not offered.
    void offer(int index);

    /// The dialog's buy and cancel buttons.
    void buyCoin(sp::MenuButton* sender);
    /// The store panel's buttons.
    void playMiniStore(sp::MenuButton* sender);
    /// Moves pending rewarded credit ("COINS") into the balance and shows the balance.
    void coinCollect(float dt);

    sp::Sprite* counterPlate() const { return m_coins.plate(); }

private:
    void buildDialog();
    void buildStorePanel();
    const StoreButton* storeButtonOf(const sp::MenuButton* sender) const;
    void setState(State state);
    /// The dialog or the store panel is put away: the scene is browsed again.
    void closePanel(sp::Sprite* panel);

    GameLayer& m_layer;
    ShopDef m_def;
    State m_state = State::Browsing;
    int m_selected = 0;
    std::vector<int> m_owned;
    int m_shownBalance = 0;

    CoinCounter m_coins;
    sp::Sprite* m_dialog = nullptr;
    sp::Label* m_priceLabel = nullptr;
    sp::MenuButton* m_buy = nullptr;
    sp::MenuButton* m_cancel = nullptr;
    sp::Sprite* m_storePanel = nullptr;
    std::vector<sp::MenuButton*> m_storeButtons;
};

} // namespace sugarplum
