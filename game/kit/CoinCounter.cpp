/*
 * Keeps a scene's coin balance in step with the store and draws it. The balance is read once when
 * the counter is built; afterwards each change goes to the store and is read back into the member.
 * A change with a flight hands the new number to the coin animation, while a plain addition leaves
 * the label as it is.
 */
#include "kit/CoinCounter.h"

#include "kit/MyClass.h"
#include "runtime/Engine.h"
#include "scene/Label.h"
#include "scene/Sprite.h"
#include "services/SettingsStore.h"
#include "shell/SettingsKeys.h"

#include <algorithm>
#include <limits>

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

// Needs a counter built with the flying coin, since `m_coin` is null otherwise.
void CoinCounter::change(int delta, sp::Vec2 spot) {
    sp::SettingsStore& store = m_layer->engine().store();
    m_coin->setPosition(spot);
    m_balance += delta;
    // The animation takes the new balance by value and shows it on landing; the store is written
    // now, without waiting for the flight.
    MyClass::coins(m_coin, m_label, m_balance);
    store.setInt(keys::kCoin, m_balance);
    m_balance = store.getInt(keys::kCoin, 0);
}

void CoinCounter::add(int amount) {
    sp::SettingsStore& store = m_layer->engine().store();
    // A store edited by hand may hold any pending credit: the balance stops at the int range.
    const long long sum = static_cast<long long>(m_balance) + amount;
    // The sum is taken in 64 bits, so 2147483647 + 5 is stored as 2147483647 instead of wrapping.
    store.setInt(keys::kCoin,
                 static_cast<int>(std::clamp<long long>(sum, std::numeric_limits<int>::min(),
                                                        std::numeric_limits<int>::max())));
    m_balance = store.getInt(keys::kCoin, 0);
}

} // namespace sugarplum
