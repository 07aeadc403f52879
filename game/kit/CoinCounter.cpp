/*
 * Keeps a scene's coin balance in step with the store and shows it on a plate. Build must run
 * first, as it sets the layer through which save reaches the store. Both change and add update
 * m_balance, then pass through save.
 */
#include "kit/CoinCounter.h"

#include "kit/CoinArithmetic.h"
#include "kit/MyClass.h"
#include "runtime/Engine.h"
#include "scene/Label.h"
#include "scene/Sprite.h"
#include "services/SettingsStore.h"
#include "shell/SettingsKeys.h"

namespace sugarplum {

void CoinCounter::build(sp::Node& layer, const Options& options) {
    sp::Engine& engine = layer.engine();
    m_layer = &layer;
    m_balance = engine.store().getInt(keys::kCoin, 0);
    if (options.withFlyingCoin) {
        m_coin = layer.addChild(sp::Sprite::create(engine, "c_coin.png"), 50);
        m_coin->setPosition({548, 320});
        m_coin->setVisible(false);
    }
    m_plate = layer.addChild(sp::Sprite::create(engine, "c_coin_menu.png"), 50);
    m_plate->setPosition(options.platePosition);
    m_label = layer.addChild(sp::Label::create(engine, {std::to_string(m_balance), options.font, 32,
                                                        sp::Color::black()}),
                             55);
    m_label->setPosition(options.platePosition + sp::Vec2{25, -2});
}

// Needs a counter built with withFlyingCoin, since m_coin is null otherwise. The sum stops at the
// int limit: 2147483646 plus 2 gives 2147483647.
void CoinCounter::change(int delta, sp::Vec2 spot, const sp::SettingsBatch& alongside) {
    m_coin->setPosition(spot);
    m_balance = addCoins(m_balance, delta);
    MyClass::coins(m_coin, m_label, m_balance);
    save(alongside);
}

void CoinCounter::add(int amount, const sp::SettingsBatch& alongside) {
    m_balance = addCoins(m_balance, amount);
    save(alongside);
}

void CoinCounter::save(const sp::SettingsBatch& alongside) {
    sp::SettingsStore& store = m_layer->engine().store();
    // The balance and whatever it paid for or came from land together or not at all.
    store.commit(sp::SettingsBatch().setInt(keys::kCoin, m_balance).append(alongside));
    // Reading back makes the copy follow what the store really holds, not what was asked for.
    m_balance = store.getInt(keys::kCoin, 0);
}

} // namespace sugarplum
