#include "activities/stickers/Play9.h"

#include "runtime/Director.h"
#include "runtime/Engine.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"
#include "services/SettingsStore.h"
#include "shell/Places.h"
#include "shell/SettingsKeys.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace sugarplum {

namespace {

constexpr sp::Vec2 kCentre{548, 320};
constexpr std::array<int, Play9::kStickers> kPrices{500, 300, 700, 1000, 500, 300, 700, 1000};
constexpr sp::Vec2 kPriceTagOffset{0, 30};
/// A held sticker hangs this far above the finger, so the child sees it.
constexpr sp::Vec2 kFingerOffset{0, 30};
constexpr int kPriceTagZ = 2;
/// An owned sticker at rest lies over every silhouette and price tag (a bought sticker under
/// them looks for sale again), and later stickers over earlier ones.
constexpr int restingZ(int index) {
    return kPriceTagZ + 1 + index;
}
/// Above every sticker at rest while it is dragged.
constexpr int kDraggedZ = 11;
static_assert(kDraggedZ > restingZ(Play9::kStickers - 1));

} // namespace

std::unique_ptr<sp::Scene> Play9::createScene(sp::Engine& engine) {
    return createSceneWith<Play9>(engine);
}

bool Play9::build() {
    ShopDef shop{.items = {},
                 .storeButtons = {{1, {548, 470}, StoreButton::Action::RewardedVideo},
                                  {2, {548, 340}, StoreButton::Action::None, true},
                                  {3, {548, 210}, StoreButton::Action::Close},
                                  {4, {548, 80}, StoreButton::Action::None},
                                  {5, {838, 580}, StoreButton::Action::Close}},
                 .ownedFrom = 11,
                 .onPurchased = [this](int index) { showSticker(index); }};
    for (int i = 0; i < kStickers; ++i) {
        shop.items.push_back({kPrices[i], keys::sticker(i + 1), kHomes[i]});
    }
    m_shop.buildPanels(std::move(shop));

    auto* menu = addChild(sp::Menu::create(engine()), 25);
    m_homeButton = menu->addButton(sp::MenuButton::create(
        engine(),
        {"c_btn_home.png", "c_btn_home_p.png", {1010, 540}, [this](sp::MenuButton* sender) {
             MenuCloseCallback(sender);
         }}));
    m_shop.start();

    addSprite("p9_bg.jpg", kCentre, -1);
    buildStickers();
    m_shop.buildCounter();
    // An owned sticker still at its home waits to be put on the picture.
    m_coach.setSource([this]() -> std::optional<NextMove> {
        if (m_drag.lifted()) {
            // Lifted by a tap, it goes wherever the next touch is; the picture's middle will do.
            return NextMove{.item = m_drag.held(), .target = kCentre, .held = true};
        }
        for (int i = 0; i < kStickers; ++i) {
            if (m_shop.isOwned(i) && m_stickers[i]->position() == kHomes[i] && !m_drag.held()) {
                return NextMove{
                    .item = m_stickers[i], .target = kCentre, .howToLine = "m_howto_stickers.mp3"};
            }
        }
        return std::nullopt;
    });
    for (int i = 0; i < kStickers; ++i) {
        const sp::Vec2 drop = lastDrop(i);
        if (m_shop.isOwned(i) && drop != kHomes[i]) {
            // Lies as it did after its drop.
            m_stickers[i]->setPosition(restingPlace(i, drop));
        }
    }
    return true;
}

void Play9::buildStickers() {
    for (int i = 0; i < kStickers; ++i) {
        const std::string name = "p9_obj_" + std::to_string(i + 1);
        m_silhouettes[i] = addSprite(name + "_shade" + ".png", kHomes[i], 0);
        m_stickers[i] = addSprite(name + ".png", kHomes[i], 0);
        m_stickers[i]->setVisible(false);
        m_priceTags[i] = addSprite("s1_coin_" + std::to_string(i % 4 + 1) + ".png",
                                   kHomes[i] + kPriceTagOffset, kPriceTagZ);
        if (m_shop.isOwned(i)) {
            showSticker(i);
        }
    }
}

sp::Vec2 Play9::lastDrop(int index) const {
    sp::SettingsStore& store = engine().store();
    const sp::Vec2 offset{store.getFloat(keys::stickerX(index + 1), 0.0f),
                          store.getFloat(keys::stickerY(index + 1), 0.0f)};
    // Both offsets 0.0 are what a sticker never dragged reads; a NaN (a stored NULL) is no
    // place at all, and a sticker there could never be touched again.
    if (offset == sp::Vec2{0, 0} || std::isnan(offset.x) || std::isnan(offset.y)) {
        return kHomes[index];
    }
    return kCentre + offset;
}

sp::Vec2 Play9::onScreen(int index, sp::Vec2 position) const {
    const sp::Size screen = engine().director().designSize();
    const sp::Size size = m_stickers[index]->contentSize();
    const float halfW = std::min(size.width, screen.width) / 2;
    const float halfH = std::min(size.height, screen.height) / 2;
    return {std::clamp(position.x, halfW, screen.width - halfW),
            std::clamp(position.y, halfH, screen.height - halfH)};
}

sp::Vec2 Play9::restingPlace(int index, sp::Vec2 position) const {
    sp::Vec2 place = onScreen(index, position);
    const float halfH = m_stickers[index]->contentSize().height / 2;
    // Both lie along the top edge: a sticker under one slides out below it.
    for (const sp::Rect& cover :
         {m_homeButton->boundingBox(), m_shop.counterPlate()->boundingBox()}) {
        if (cover.contains(place)) {
            place.y = cover.bottom() - halfH;
        }
    }
    return place;
}

void Play9::showSticker(int index) {
    m_stickers[index]->setVisible(true);
    m_stickers[index]->setZOrder(restingZ(index));
    m_silhouettes[index]->setVisible(false);
    m_priceTags[index]->setVisible(false);
}

int Play9::stickerAt(sp::Vec2 point) const {
    int found = -1;
    for (int i = 0; i < kStickers; ++i) {
        if (!m_stickers[i]->boundingBox().contains(point)) {
            continue;
        }
        // An owned sticker before the silhouette it may lie on; of two owned ones, the one on
        // top (equal z draws the later one over the earlier).
        if (found < 0 ||
            (m_shop.isOwned(i) &&
             (!m_shop.isOwned(found) || m_stickers[i]->zOrder() >= m_stickers[found]->zOrder()))) {
            found = i;
        }
    }
    return found;
}

bool Play9::onTouchBegan(const sp::Touch& touch) {
    if (m_drag.lifted()) {
        // A sticker has no target: it travels to wherever the next touch is.
        m_drag.travelTo(onScreen(m_selected, touch.location + kFingerOffset),
                        [this] { putDown(); });
        return true;
    }
    const int i = stickerAt(touch.location);
    if (i < 0 || !m_drag.canPick()) {
        return true;
    }
    playEffect("m_click.mp3");
    m_selected = i;
    if (m_shop.isOwned(i)) {
        m_drag.pick(m_stickers[i], kDraggedZ, touch.location);
    } else {
        // The offer holds the input lock until the dialog or the store closes.
        m_shop.offer(i);
    }
    return true;
}

void Play9::onTouchMoved(const sp::Touch& touch) {
    if (m_drag.held()) {
        m_drag.moveTo(onScreen(m_selected, touch.location + kFingerOffset));
    }
}

void Play9::onTouchEnded(const sp::Touch& touch) {
    if (!m_drag.travelling() && !m_drag.keepIfTap(touch.location)) {
        putDown();
    }
}

void Play9::putDown() {
    if (!m_drag.release()) {
        return;
    }
    sp::Sprite* sticker = m_stickers[m_selected];
    sticker->setPosition(restingPlace(m_selected, sticker->position()));
    sticker->setZOrder(restingZ(m_selected));
    const sp::Vec2 offset = sticker->position() - kCentre;
    sp::SettingsStore& store = engine().store();
    store.commit(sp::SettingsBatch()
                     .setFloat(keys::stickerX(m_selected + 1), offset.x)
                     .setFloat(keys::stickerY(m_selected + 1), offset.y));
}

void Play9::MenuCloseCallback(sp::MenuButton* sender) {
    if (sender == m_homeButton) {
        leaveByButton(sceneAt(Place::Home));
    }
}

} // namespace sugarplum
