/*
 * Runs a scene's coin spending as a small state machine: offer opens the dialog, buyCoin pays,
 * cancels or moves on to the store panel, and closePanel returns to Browsing. The button handlers
 * check m_state first, so a press on a panel that is not the current one does nothing. buildPanels
 * has to run before start and offer, which read the items and sprites it sets up, and buildCounter
 * before coinCollect has a changed balance to show. Coins earned in Reward_Video arrive through
 * the settings store, not through a call.
 */
#include "shop/Shop.h"

#include "kit/MyClass.h"
#include "runtime/Engine.h"
#include "scene/Label.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"
#include "services/SettingsStore.h"
#include "shell/GameLayer.h"
#include "shell/SettingsKeys.h"
#include "shop/Reward_Video.h"

#include <cstdint>

namespace sugarplum {

namespace {
constexpr sp::Vec2 kCentre{548, 320};
constexpr float kCollectIntervalSec = 0.2f;
// The dialog dims the game behind it as the store panel's picture does: black at 0.45.
constexpr std::uint8_t kDialogDimOpacity = 115;
} // namespace

void Shop::buildPanels(ShopDef def) {
    m_def = std::move(def);
    buildDialog();
    buildStorePanel();
}

void Shop::buildDialog() {
    sp::Engine& engine = m_layer.engine();
    m_dialog = m_layer.addSprite("c_coin_bg.png", kCentre, 500);
    m_dialog->setVisible(false);
    auto* dim = m_dialog->addChild(sp::Sprite::create(engine, "e_overlay_black.png"), -1);
    // Centred on the dialog's own centre, it covers the screen while the dialog rests there.
    const sp::Size dialogSize = m_dialog->contentSize();
    dim->setPosition({dialogSize.width / 2, dialogSize.height / 2});
    // 115 of 255 is about 0.45.
    dim->setOpacity(kDialogDimOpacity);
    m_priceLabel = m_dialog->addChild(
        sp::Label::create(engine, {"0", "f_MarkerFelt.ttf", 32, sp::Color::white()}), 1);
    m_priceLabel->setPosition({198, 196});
    m_priceLabel->setScale(1.3f);
    auto onPress = [this](sp::MenuButton* sender) { buyCoin(sender); };
    auto menu = sp::Menu::create(engine);
    m_buy = menu->addButton(
        sp::MenuButton::create(engine, {"c_coin_buy.png", "c_coin_buy_p.png", {118, 70}, onPress}));
    m_cancel = menu->addButton(
        sp::MenuButton::create(engine, {"c_coin_cancel.png", "", {248, 70}, onPress}));
    m_dialog->addChild(std::move(menu), 1);
}

void Shop::buildStorePanel() {
    sp::Engine& engine = m_layer.engine();
    m_storePanel = m_layer.addSprite("c_store_bg.png", kCentre, 500);
    m_storePanel->setVisible(false);
    // Hidden buttons are built too, so m_storeButtons keeps the order and length of
    // m_def.storeButtons and storeButtonOf can match the two by index. A button numbered 3 uses
    // c_btn_store_3.png and c_btn_store_3_p.png.
    for (const StoreButton& def : m_def.storeButtons) {
        const std::string name = "c_btn_store_" + std::to_string(def.number);
        auto menu = sp::Menu::create(engine);
        sp::MenuButton* button = menu->addButton(sp::MenuButton::create(
            engine, {name + ".png", name + "_p" + ".png", def.position,
                     [this](sp::MenuButton* sender) { playMiniStore(sender); }}));
        button->setVisible(!def.hidden);
        button->setScale(def.scale);
        m_storePanel->addChild(std::move(menu), 1);
        m_storeButtons.push_back(button);
    }
}

void Shop::start() {
    sp::SettingsStore& store = m_layer.engine().store();
    // m_owned follows the order of m_def.items, so isOwned can use an item's index directly;
    // clearing it first keeps both lists the same length.
    m_owned.clear();
    for (const ShopItem& item : m_def.items) {
        m_owned.push_back(store.getInt(item.key, 0));
    }
    m_layer.schedule([this](float dt) { coinCollect(dt); }, kCollectIntervalSec);
}

void Shop::buildCounter() {
    m_coins.build(m_layer,
                  {.platePosition = m_layer.coinPlatePosition(), .font = m_layer.coinFont()});
    m_shownBalance = m_coins.balance();
}

void Shop::setState(State state) {
    m_state = state;
    // The lock follows from the state alone, so going from the dialog to the store keeps it held
    // without a gap.
    m_layer.setInputLock(state != State::Browsing);
}

void Shop::closePanel(sp::Sprite* panel) {
    panel->setVisible(false);
    setState(State::Browsing);
}

void Shop::offer(int index) {
    if (index < 0 || index >= itemCount()) {
        return;
    }
    m_selected = index;
    m_priceLabel->setText(std::to_string(item(index).price));
    setState(State::Dialog);
    MyClass::buyCoins(m_dialog);
}

void Shop::buyCoin(sp::MenuButton* sender) {
    // The dialog stays pressable while it slides away; only the open dialog answers.
    if (m_state != State::Dialog || (sender != m_buy && sender != m_cancel)) {
        return;
    }
    m_layer.stopAllEffects();
    m_layer.playEffect("m_click.mp3");
    if (sender == m_cancel) {
        closePanel(m_dialog);
        return;
    }
    const ShopItem& bought = item(m_selected);
    // A balance equal to the price is enough: 100 coins buy an item of 100, while 99 lead to the
    // store panel.
    if (m_coins.balance() < bought.price) {
        m_layer.playEffect("m_error.mp3");
        MyClass::miniGameBtn(m_storePanel, m_dialog);
        setState(State::Store);
        return;
    }
    sp::SettingsStore& store = m_layer.engine().store();
    // The price and the item are one write: the coins are never gone without the item.
    m_coins.change(-bought.price, bought.coinSpot,
                   sp::SettingsBatch().setInt(bought.key, bought.price));
    // The price itself is the mark of a bought item, and isOwned compares it with ownedFrom. A
    // price therefore has to reach that threshold: with the default of 10, an item bought for 50
    // counts as owned.
    m_owned[m_selected] = store.getInt(bought.key, 0);
    closePanel(m_dialog);
    // By now the purchase is stored, m_owned is current and the input lock is released, so the
    // callback can rely on isOwned or make another offer.
    if (m_def.onPurchased) {
        m_def.onPurchased(m_selected);
    }
    m_layer.playEffect("m_coin.mp3");
}

const StoreButton* Shop::storeButtonOf(const sp::MenuButton* sender) const {
    for (std::size_t i = 0; i < m_storeButtons.size(); ++i) {
        if (m_storeButtons[i] == sender) {
            return &m_def.storeButtons[i];
        }
    }
    return nullptr;
}

void Shop::playMiniStore(sp::MenuButton* sender) {
    const StoreButton* button = storeButtonOf(sender);
    if (!button || m_state != State::Store) {
        return;
    }
    m_layer.playEffect("m_click.mp3");
    switch (button->action) {
    case StoreButton::Action::RewardedVideo:
        // The store stays open underneath; the video scene returns to it.
        m_layer.engine().director().pushScene(Reward_Video::createScene(m_layer.engine()));
        break;
    case StoreButton::Action::Close:
        closePanel(m_storePanel);
        break;
    case StoreButton::Action::None:
        break;
    }
}

void Shop::coinCollect(float) {
    sp::SettingsStore& store = m_layer.engine().store();
    const int pending = store.getInt(keys::kPendingCoins, 0);
    // Credited and cleared in one write, so a video is paid exactly once.
    m_coins.add(pending, sp::SettingsBatch().setInt(keys::kPendingCoins, 0));
    // m_shownBalance is set only here and in buildCounter, so this comparison also notices a
    // purchase made since the last tick.
    if (m_coins.balance() != m_shownBalance) {
        m_shownBalance = m_coins.balance();
        m_coins.label()->setText(std::to_string(m_shownBalance));
    }
}

} // namespace sugarplum
