#pragma once

#include "base/Rect.h"
#include "base/Vec2.h"
#include "kit/CompletionPanel.h"
#include "shell/GameLayer.h"
#include "shop/Shop.h"

#include <array>
#include <memory>
#include <string>

namespace sp {
class MenuButton;
class ParticleSystem;
class Sprite;
} // namespace sp

namespace sugarplum {

/// Dress-up: a girl stands before a cupboard; five buttons choose dresses, shoes, bags,
/// necklaces or crowns, whose six items fill the cupboard. A touched item flies onto her in one
/// second with a sparkle and praise; items 3 to 6 of each category are bought once with coins.
/// Once every category has been tried, the done button opens the completion panel.
class Play6 final : public GameLayer {
public:
    static std::unique_ptr<sp::Scene> createScene(sp::Engine& engine);
    using GameLayer::GameLayer;
    const char* className() const override { return "Play6"; }

    static constexpr int kCategories = 5;
    static constexpr int kItems = 6;
    /// Items from this index on are sold; the ones before are free.
    static constexpr int kFirstSold = 2;
    static constexpr int kSoldPerCategory = kItems - kFirstSold;

    /// The shop's number of item `item` (2..5) of `category`.
    static int shopIndex(int category, int item) {
        return category * kSoldPerCategory + item - kFirstSold;
    }

protected:
    bool build() override;
    bool onTouchBegan(const sp::Touch& touch) override;

private:
    void buildCharacter();
    void buildCupboard();
    /// The hint: a category not tried yet, then its first item.
    std::optional<NextMove> nextMove() const;

    void chooseCategory(int category);
    void touchItem(int item);
    bool isWearable(int item) const;
    void tryOn(int item);
    void endOfTryOn();
    /// The praise of a try-on on the selected category: a sparkle and a voice line.
    void sparking();
    static std::string wornPicture(int category, int item);

    void MenuCloseCallback(sp::MenuButton* sender);

    static constexpr int kNoCategory = -1;
    /// The category whose items fill the cupboard; none until a button is touched.
    int m_selectedCategory = kNoCategory;
    std::array<bool, kCategories> m_tried{};
    std::array<int, kCategories> m_worn{};

    CompletionPanel m_completion;
    Shop m_shop{*this};
    std::array<sp::Sprite*, kCategories> m_categoryButtons{};
    std::array<sp::Rect, kCategories> m_categoryRects{};
    std::array<std::array<sp::Sprite*, kItems>, kCategories> m_cupboardItems{};
    std::array<std::array<sp::Sprite*, kSoldPerCategory>, kCategories> m_priceTags{};
    std::array<sp::Sprite*, kCategories> m_wornItems{};
    sp::Sprite* m_flyingItem = nullptr;
    int m_tryOns = 0; // try-ons ended so far, so a late giggle knows it is still the latest
    sp::ParticleSystem* m_sparkle = nullptr;
};

} // namespace sugarplum
