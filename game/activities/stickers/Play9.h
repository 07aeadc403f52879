#pragma once

#include "base/Vec2.h"
#include "kit/FreeDrag.h"
#include "shell/GameLayer.h"
#include "shop/Shop.h"

#include <array>
#include <memory>

namespace sp {
class MenuButton;
class Sprite;
} // namespace sp

namespace sugarplum {

/// Stickers: a picture with eight silhouettes, each a sticker sold for coins. A bought sticker
/// takes its silhouette's place and can be dragged anywhere; it is found where it was last
/// dropped when the scene comes back. No goal: the home button or the back key leaves.
class Play9 final : public GameLayer {
public:
    static std::unique_ptr<sp::Scene> createScene(sp::Engine& engine);
    /// The counter sits 10 lower here than in the other scenes.
    explicit Play9(sp::Engine& engine) : GameLayer(engine) { m_coinPlatePosition = {548, 580}; }
    const char* className() const override { return "Play9"; }

    static constexpr int kStickers = 8;
    static constexpr std::array<sp::Vec2, kStickers> kHomes{{{208, 300},
                                                             {358, 350},
                                                             {368, 250},
                                                             {538, 400},
                                                             {558, 230},
                                                             {738, 370},
                                                             {728, 250},
                                                             {888, 300}}};

protected:
    bool build() override;
    bool onTouchBegan(const sp::Touch& touch) override;
    void onTouchMoved(const sp::Touch& touch) override;
    void onTouchEnded(const sp::Touch& touch) override;

private:
    void buildStickers();
    /// Sticker `index` is owned: shown in colour, its silhouette and tag gone.
    void showSticker(int index);
    /// Where an owned sticker stands when the scene is built: where it was last dropped, or
    /// its home if it was never dragged.
    sp::Vec2 lastDrop(int index) const;
    /// `position` moved just far enough that sticker `index` lies wholly on the screen.
    sp::Vec2 onScreen(int index, sp::Vec2 position) const;
    /// Where sticker `index` comes to rest when let go at `position`: on the screen and not
    /// under the home button or the coin counter, where no finger could find it again.
    sp::Vec2 restingPlace(int index, sp::Vec2 position) const;
    /// The sticker a touch at `point` is meant for: the owned one on top there, else the
    /// silhouette there; -1 where there is none.
    int stickerAt(sp::Vec2 point) const;
    void MenuCloseCallback(sp::MenuButton* sender);

    int m_selected = 0;
    FreeDrag m_drag{*this};
    /// Where the held sticker is let go: it rests there, kept in the store.
    void putDown();

    Shop m_shop{*this};
    sp::MenuButton* m_homeButton = nullptr;
    std::array<sp::Sprite*, kStickers> m_stickers{};
    std::array<sp::Sprite*, kStickers> m_silhouettes{};
    std::array<sp::Sprite*, kStickers> m_priceTags{};
};

} // namespace sugarplum
