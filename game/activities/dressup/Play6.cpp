/*
 * Dresses a character from a cupboard of five categories with six items each, the last four of
 * which are sold. A touch opens a category or picks an item from the open one: a wearable item
 * flies to the character and becomes the worn picture, any other goes to the shop's offer. The
 * input lock is set at the item's touch and lasts through the flight, so the selected category
 * cannot change before the end of the try-on reads it again. Once each category has had a try-on,
 * the done button appears and leads to the completion panel.
 */
#include "activities/dressup/Play6.h"

#include "action/Actions.h"
#include "kit/Animations.h"
#include "kit/MyClass.h"
#include "runtime/Engine.h"
#include "scene/ParticleSystem.h"
#include "scene/Sprite.h"
#include "shell/Places.h"
#include "shell/SettingsKeys.h"

#include <algorithm>
#include <string>
#include <vector>

namespace sugarplum {

using namespace sp::act;

namespace {

constexpr sp::Vec2 kCentre{548, 320};
// After a try-on's end: the praise line (about 1 s) has been spoken.
constexpr double kGiggleDelaySec = 1.2;

struct Category {
    /// The worn picture of item n (1..6) is this + n + ".png".
    const char* wornPrefix;
    /// The key of sold item n (1..4).
    std::string (*key)(int n);
    /// Where the sparkle plays on the character.
    sp::Vec2 sparkleSpot;
    /// The category's own praise; empty: the shared random praise.
    const char* praiseLine;
};

// The row number is the category number used throughout: 0 dress, 1 shoes, 2 bag, 3 necklace, 4
// crown. The button pictures (number + 1) and kWornOrder rely on the same order, so rows cannot be
// moved alone.
const std::array<Category, Play6::kCategories> kCategoryTable{{
    {"p6_dress_", &keys::dress, {648, 270}, "m_nice_dress.mp3"},
    {"p6_shoes_", &keys::shoe, {648, 80}, "m_nice_shoes.mp3"},
    {"p6_bag_", &keys::bag, {748, 170}, "m_nice_bag.mp3"},
    {"p6_necklace_", &keys::neckles, {648, 390}, "m_nice_neckless.mp3"},
    {"p6_crown_", &keys::flower, {648, 500}, ""},
}};

/// The same in every category: items 2, 3, 4, 5.
constexpr std::array<int, Play6::kSoldPerCategory> kPrices{100, 300, 400, 250};

// One column serves all the categories, since only the open one shows its items. A price tag sits
// at slot plus offset: item 2 at {313, 325} has its tag at {393, 320}.
constexpr std::array<sp::Vec2, Play6::kItems> kSlots{
    {{313, 485}, {313, 405}, {313, 325}, {313, 250}, {313, 170}, {313, 95}}};
constexpr sp::Vec2 kPriceTagOffset{80, -5};

// Runs down in steps of 92: category 0 is at y 480, category 4 at 480 - 368 = 112.
sp::Vec2 categoryButtonPosition(int category) {
    return {198, 480.0f - 92.0f * static_cast<float>(category)};
}

} // namespace

std::unique_ptr<sp::Scene> Play6::createScene(sp::Engine& engine) {
    return createSceneWith<Play6>(engine);
}

// Items count from 0 in the code and from 1 in the file names: category 4, item 2 gives
// p6_crown_3.png.
std::string Play6::wornPicture(int category, int item) {
    return kCategoryTable[category].wornPrefix + std::to_string(item + 1) + ".png";
}

bool Play6::build() {
    m_completion.buildPanel(*this, {.playAgain = Place::DressUp,
                                    .next = Place::Chooser,
                                    .resetKey = {},
                                    .doneStopsEffects = false,
                                    .panelStopsEffects = false});

    ShopDef shop{.items = {},
                 .storeButtons = {{1, {548, 440}, StoreButton::Action::RewardedVideo, false, 1.5f},
                                  {2, {548, 240}, StoreButton::Action::None, true},
                                  {3, {838, 580}, StoreButton::Action::Close}},
                 .ownedFrom = 10,
                 .onPurchased = [this](int index) {
                     // Undoes the numbering of the loop below: index 9 gives 9 / 4 = 2 and 9 % 4 =
                     // 1, the bag's second sold item. The tags are created later, in
                     // buildCupboard, so a purchase may be reported only after that.
                     m_priceTags[index / kSoldPerCategory][index % kSoldPerCategory]->setVisible(
                         false);
                 }};
    // The order of pushing fixes the shop indices, category by category with four each. Category
    // 2, item 3 has n = 1 and lands at 2 * 4 + 1 = 9, with price 300 and the key of bag 2.
    for (int c = 0; c < kCategories; ++c) {
        for (int j = kFirstSold; j < kItems; ++j) {
            const int n = j - kFirstSold;
            shop.items.push_back({kPrices[n], kCategoryTable[c].key(n + 1), kSlots[j]});
        }
    }
    m_shop.buildPanels(std::move(shop));
    m_completion.buildDoneButton([this](sp::MenuButton* sender) { MenuCloseCallback(sender); });
    m_shop.start();

    buildCharacter();
    buildCupboard();
    m_coach.setSource([this] { return nextMove(); });
    keyboardPlay().setChoices([this] {
        std::vector<NextMove> choices;
        for (int c = 0; c < kCategories; ++c) {
            choices.push_back({.item = m_categoryButtons[c], .gesture = NextMove::Gesture::Tap});
        }
        // The test for an open category stands in the loop condition, so with none open the list
        // holds just the category buttons and kNoCategory is never used as an index.
        for (int j = 0; m_selectedCategory != kNoCategory && j < kItems; ++j) {
            choices.push_back({.item = m_cupboardItems[m_selectedCategory][j],
                               .gesture = NextMove::Gesture::Tap});
        }
        return choices;
    });
    m_shop.buildCounter();
    m_sparkle = addParticles("p_done.plist", kCentre, 50);
    m_completion.buildBurst();
    return true;
}

void Play6::buildCharacter() {
    addSprite("p6_bg.jpg", kCentre, -1);
    addSprite("p6_cuboard.png", kCentre, 0);
    addSprite("p6_chr.png", kCentre, 0);
    MyClass::eyeOpenClose(addSprite("p6_chr_eyes.png", kCentre, 0), "p6_chr_eyes.png",
                          "p6_chr_eyesClose.png");
    addSprite("p6_chr_lip.png", kCentre, 0);
    addSprite("p6_chr_hairs.png", kCentre, 1);
    // Drawn in the order of adding among equal z: shoes, dress, necklace, bag; the crown
    // over the hair.
    constexpr std::array<std::pair<int, int>, kCategories> kWornOrder{
        {{1, 0}, {0, 0}, {3, 0}, {2, 0}, {4, 1}}};
    for (const auto& [category, z] : kWornOrder) {
        m_wornItems[category] = addSprite(wornPicture(category, 0), kCentre, z);
        // She starts in the first dress. The other categories stay hidden until their first
        // try-on.
        m_wornItems[category]->setVisible(category == 0);
        // Every other item of the category can be put on later.
        for (int item = 1; item < kItems; ++item) {
            keepPicture(wornPicture(category, item));
        }
    }
    m_flyingItem = addSprite("p6_crown_3.png", kCentre, 2);
    m_flyingItem->setVisible(false);
}

void Play6::buildCupboard() {
    for (int c = 0; c < kCategories; ++c) {
        m_categoryButtons[c] =
            addSprite("p6_btn_" + std::to_string(c + 1) + ".png", categoryButtonPosition(c), 2);
        // Touches on the buttons are tested against this stored rectangle, so a button that is
        // moved later needs it taken again. The items' bounds are read at each touch instead.
        m_categoryRects[c] = m_categoryButtons[c]->boundingBox();
        for (int j = 0; j < kItems; ++j) {
            m_cupboardItems[c][j] =
                addSprite("p6_btn_" + std::to_string(c + 1) + "_" + std::to_string(j + 1) + ".png",
                          kSlots[j], 2);
            m_cupboardItems[c][j]->setVisible(false);
        }
    }
    for (int c = 0; c < kCategories; ++c) {
        for (int k = 0; k < kSoldPerCategory; ++k) {
            // Tag k belongs to item k + kFirstSold; the free items have none. z 20 puts it over
            // the item's picture at 2.
            m_priceTags[c][k] = addSprite("c_coin_" + std::to_string(k + 1) + ".png",
                                          kSlots[k + kFirstSold] + kPriceTagOffset, 20);
            m_priceTags[c][k]->setVisible(false);
        }
    }
}

// Leads through the categories not yet tried: first an item in the open one, else the button of
// the first untried one, and at the end the completion's own move. The item suggested is number 0,
// which is free, so the hint does not send the player to the shop.
std::optional<NextMove> Play6::nextMove() const {
    NextMove move{.gesture = NextMove::Gesture::Tap, .howToLine = "m_howto_dress.mp3"};
    if (m_selectedCategory != kNoCategory && !m_tried[m_selectedCategory]) {
        move.item = m_cupboardItems[m_selectedCategory][0];
        return move;
    }
    for (int c = 0; c < kCategories; ++c) {
        if (!m_tried[c]) {
            move.item = m_categoryButtons[c];
            return move;
        }
    }
    return m_completion.nextMove();
}

bool Play6::onTouchBegan(const sp::Touch& touch) {
    if (m_inputLock) {
        return true;
    }
    const sp::Vec2 point = touch.location;
    for (int c = 0; c < kCategories; ++c) {
        // Touching the open category's button again does nothing, not even the select sound.
        if (m_categoryRects[c].contains(point) && c != m_selectedCategory) {
            chooseCategory(c);
        }
    }
    if (m_selectedCategory == kNoCategory) {
        return true;
    }
    for (int j = 0; j < kItems; ++j) {
        if (m_cupboardItems[m_selectedCategory][j]->boundingBox().contains(point)) {
            touchItem(j);
            break;
        }
    }
    return true;
}

void Play6::chooseCategory(int category) {
    playEffect("m_select.mp3");
    m_selectedCategory = category;
    for (int c = 0; c < kCategories; ++c) {
        for (sp::Sprite* item : m_cupboardItems[c]) {
            item->setVisible(c == category);
        }
        for (int k = 0; k < kSoldPerCategory; ++k) {
            // A tag shows only in the open category and only while its item is unowned, so items
            // bought earlier appear without a price.
            m_priceTags[c][k]->setVisible(c == category &&
                                          !m_shop.isOwned(shopIndex(c, k + kFirstSold)));
        }
    }
}

bool Play6::isWearable(int item) const {
    // The free items are settled first, because shop indices exist only for the sold ones.
    return item < kFirstSold || m_shop.isOwned(shopIndex(m_selectedCategory, item));
}

void Play6::touchItem(int item) {
    playEffect("m_select.mp3");
    // Locked before either branch. endOfTryOn releases it for a worn item; an offer returns from
    // here with the lock still on.
    m_inputLock = true;
    if (isWearable(item)) {
        tryOn(item);
    } else {
        m_shop.offer(shopIndex(m_selectedCategory, item));
    }
}

// The choice is recorded at once, but the character changes only in endOfTryOn. Moving and growing
// run side by side for 1 s each, so the item reaches the centre at full size.
void Play6::tryOn(int item) {
    m_worn[m_selectedCategory] = item;
    // The flight before left the sprite at full size in the centre, so scale and position are
    // reset each time.
    m_flyingItem->setScale(0.0f);
    m_flyingItem->setPosition(kSlots[item]);
    m_flyingItem->setVisible(true);
    Animations::changetexture(m_flyingItem, wornPicture(m_selectedCategory, item));
    m_flyingItem->runAction(sequence(moveTo(1.0, kCentre), call([this] { endOfTryOn(); })));
    m_flyingItem->runAction(scaleTo(1.0, 1.0f));
}

void Play6::endOfTryOn() {
    const int c = m_selectedCategory;
    m_flyingItem->setVisible(false);
    m_wornItems[c]->setVisible(true);
    m_sparkle->setPosition(kCategoryTable[c].sparkleSpot);
    sparking();
    // She giggles at her new look once the praise line has been spoken, unless the next try-on
    // has begun by then (its own praise would come over the giggle).
    const int tryOn = ++m_tryOns;
    runAction(sequence(delay(kGiggleDelaySec), call([this, tryOn] {
                           // Both tests are needed, as the count rises only when a try-on ends. If
                           // the next one runs from 0.1 to 1.1 s, the count differs at 1.2 s; if
                           // it starts at 0.5 s, the count is still the same but the flying item
                           // is visible.
                           if (tryOn == m_tryOns && !m_flyingItem->isVisible()) {
                               playAside("m_giggle.mp3");
                           }
                       })));
    Animations::changetexture(m_wornItems[c], wornPicture(c, m_worn[c]));
    m_tried[c] = true;
    // Stays true once every category has been tried, so each later try-on calls showDoneButton
    // again.
    if (std::all_of(m_tried.begin(), m_tried.end(), [](bool tried) { return tried; })) {
        m_completion.showDoneButton();
    }
    m_inputLock = false;
}

void Play6::sparking() {
    std::vector<std::string> lines = MyClass::randomPraise(8);
    // An empty string marks a category without its own praise, so the first character is tested,
    // not the pointer. The crown therefore keeps to the shared random lines.
    if (const char* own = kCategoryTable[m_selectedCategory].praiseLine; *own != '\0') {
        lines.insert(lines.end(), {"m_nice_look.mp3", own});
    }
    MyClass::Sparking(m_sparkle, std::move(lines));
}

void Play6::MenuCloseCallback(sp::MenuButton* sender) {
    // Not while a try-on, the dialog or the store holds the scene: the panel would come in
    // over them and their ends would unlock touches under it.
    if (m_completion.isDoneButton(sender) && !m_inputLock) {
        m_completion.complete();
    }
}

} // namespace sugarplum
