// The coin shop both shops share, run in each of them: the purchase dialog, the coin store and
// its buttons, the rewarded video and the intake of its credit.

#include "activities/dressup/Play6.h"
#include "activities/stickers/Play9.h"
#include "game/support/GameRun.h"
#include "game/support/Harness.h"
#include "game/support/RunChecks.h"
#include "game/support/StoreFile.h"
#include "menus/home/Home.h"
#include "runtime/Engine.h"
#include "scene/Scene.h"
#include "shop/Reward_Video.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using sptest::GameRun;
using sptest::Json;
using sptest::StoreFile;

namespace {

// Scripts run in whole frames of this length; comparisons below allow half a frame where rounding
// could otherwise tip them.
constexpr double kFrame = sptest::kFrameSec;
constexpr const char* kCounterFont = "f_DalelandsUncialCondensed.otf";
// The dialog's buttons once it rests at the centre.
constexpr const char* kBuy = "tap 476 240\n";
constexpr const char* kCancel = "tap 606 240\n";
/// The dialog slides in for 1.2 s; the store drops in for 1.1 s.
constexpr const char* kSettle = "wait 1.3\n";

// One button of the open store: `number` picks its picture, c_btn_store_<number>.png, and (x, y)
// is the point the script touches.
struct StoreButtonCase {
    int number;
    double x, y;
    // Nothing is a button that is drawn and clicks but leaves the store open; Hidden is one whose
    // picture is not shown and whose spot does not even click.
    enum Effect { Video, Close, Nothing, Hidden } effect;
};

// What differs between the two shops. The tests take touches, key and price from here, so a new
// shop needs a row in kShops and no new test.
struct ShopCase {
    const char* name;
    sugarplum::SceneFactory factory;
    /// Touches that offer the item below; the dialog then slides in.
    const char* offer;
    /// A touch on that item alone.
    const char* itemTap;
    // The store key that marks the item as owned; a purchase writes the price under it, so
    // "sticker1" becomes 500.
    const char* key;
    int price;
    // The video button must come first: the rewarded video test takes element 0 without looking at
    // its effect.
    std::vector<StoreButtonCase> storeButtons;
};

// In the dress-up shop the item is reached by a first touch elsewhere, so `offer` is longer than
// `itemTap`; among the stickers both are the same touch.
const ShopCase kShops[] = {
    {"DressUp",
     &sugarplum::Play6::createScene,
     "tap 198 480\nwait 0.1\ntap 313 325\n",
     "tap 313 325\n",
     "dress1",
     100,
     {{1, 548, 440, StoreButtonCase::Video},
      {2, 548, 240, StoreButtonCase::Hidden},
      {3, 838, 580, StoreButtonCase::Close}}},
    {"Stickers",
     &sugarplum::Play9::createScene,
     "tap 208 300\n",
     "tap 208 300\n",
     "sticker1",
     500,
     {{1, 548, 470, StoreButtonCase::Video},
      {2, 548, 340, StoreButtonCase::Hidden},
      {3, 548, 210, StoreButtonCase::Close},
      {4, 548, 80, StoreButtonCase::Nothing},
      {5, 838, 580, StoreButtonCase::Close}}},
};

// Sets the balance alone, leaving the item's key absent, so the item starts out not owned.
std::vector<std::pair<std::string, int>> coinPreset(int coins) {
    return {{"coin", coins}};
}

// The counter is told from the other labels by its font, since its text changes with the balance.
const Json& counter(const Json& nodes) {
    return sptest::firstNode(nodes, "coin counter", [](const Json& n) {
        return n["kind"].str() == "label" && n["font"].str() == kCounterFont;
    });
}

const Json& priceLabel(const Json& nodes) {
    return sptest::firstNode(nodes, "price label", [](const Json& n) {
        return n["kind"].str() == "label" && n["font"].str() == "f_MarkerFelt.ttf";
    });
}

// True when at least one node with this picture is visible. A node that exists but is hidden does
// not count, and neither does a picture no node has.
bool shown(const Json& nodes, const std::string& image) {
    for (const Json& n : sptest::nodesWithImage(nodes, image)) {
        if (n["shown"].boolean()) {
            return true;
        }
    }
    return false;
}

std::vector<double> stored(const GameRun& run, const std::string& key) {
    return sptest::valuesOf(run.all("store", "key", key));
}

// One entry for each write of exactly `value`, so the size of the result also tells how often it
// was written. The stored amounts are whole numbers, which makes the exact comparison sound.
std::vector<double> storedTimes(const GameRun& run, const std::string& key, double value) {
    std::vector<double> times;
    for (const Json& e : run.all("store", "key", key)) {
        if (e["value"].num() == value) {
            times.push_back(e["t"].num());
        }
    }
    return times;
}

/// Times of the events from `fromSec` on.
std::vector<double> since(const std::vector<double>& times, double fromSec) {
    std::vector<double> later;
    for (double t : times) {
        // The half frame keeps an event of the very frame of `fromSec` in spite of rounding, while
        // one from the frame before stays out.
        if (t >= fromSec - kFrame / 2) {
            later.push_back(t);
        }
    }
    return later;
}

// The fixture holds no state: each test builds its own StoreFile, and GetParam() supplies the
// shop.
class Shop : public ::testing::TestWithParam<ShopCase> {};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ShopCase; without it a failure would print the parameter as raw bytes.
void PrintTo(const ShopCase& shop, std::ostream* os) {
    *os << shop.name;
}

// Becomes the end of the test's name, as in BothShops/Shop.<test>/Stickers, so the names in kShops
// must be unique and free of spaces and punctuation.
std::string caseName(const ::testing::TestParamInfo<ShopCase>& info) {
    return info.param.name;
}

} // namespace

TEST_P(Shop, ABuyWithExactlyThePriceLeavesNothingAndTheItemStaysOwned) {
    const ShopCase& shop = GetParam();
    // The smallest balance that still buys, which pins the comparison with the price at its edge.
    StoreFile store(coinPreset(shop.price));
    // Offered at 0; resting at 1.2; bought at 1.3.
    const GameRun run = store.run(shop.factory, std::string(shop.offer) + kSettle + "dump\n" +
                                                    kBuy + "wait 0.2\ndump\nwait 0.4\ndump\n");
    // The buy is the last touch of the script, so the last click is its sound.
    const double boughtAt = run.soundTimes("m_click.mp3").back();

    const Json& offered = run.dump(0);
    EXPECT_TRUE(shown(offered, "c_coin_bg.png"));
    EXPECT_EQ(priceLabel(offered)["text"].str(), std::to_string(shop.price));
    EXPECT_TRUE(priceLabel(offered)["shown"].boolean());
    EXPECT_EQ(counter(offered)["text"].str(), std::to_string(shop.price));

    // The balance, the item's key and the click must share one frame; at(0) throws, and so fails
    // the test, if the balance was not written as 0.
    EXPECT_EQ(storedTimes(run, "coin", 0).at(0), boughtAt);
    EXPECT_EQ(stored(run, shop.key), std::vector<double>{static_cast<double>(shop.price)});
    EXPECT_EQ(run.all("store", "key", shop.key)[0]["t"].num(), boughtAt);
    // The flight's coin and the purchase's.
    EXPECT_EQ(since(run.soundTimes("m_coin.mp3"), boughtAt),
              (std::vector<double>{boughtAt, boughtAt}));
    EXPECT_FALSE(run.all("stop_effects").empty());

    // The counter follows within 0.2 s, while the coin is still on its way.
    const Json& bought = run.dump(1);
    // Dump 1 is 0.2 s after the buy, with the dialog gone and the coin in flight; dump 2 is 0.6 s
    // after it, when the coin has gone too.
    EXPECT_FALSE(shown(bought, "c_coin_bg.png"));
    EXPECT_EQ(counter(bought)["text"].str(), "0");
    EXPECT_TRUE(shown(bought, "c_coin.png"));
    EXPECT_FALSE(shown(run.dump(2), "c_coin.png"));

    // Built again, the item is owned: a touch on it opens no dialog.
    const GameRun again = store.run(shop.factory, std::string(shop.offer) + kSettle + "dump\n");
    EXPECT_FALSE(shown(again.dump(), "c_coin_bg.png"));
    EXPECT_EQ(counter(again.dump())["text"].str(), "0");
    EXPECT_TRUE(again.all("store", "key", shop.key).empty());
}

TEST_P(Shop, OneCoinTooFewOpensTheStoreAndWritesNothing) {
    const ShopCase& shop = GetParam();
    // One below the price, 99 or 499: the largest balance that must be refused.
    const int coins = shop.price - 1;
    StoreFile store(coinPreset(coins));
    // The store rests from 2.4 on; the touch on the item is ignored while it is open.
    const GameRun run =
        store.run(shop.factory, std::string(shop.offer) + kSettle + kBuy + "wait 0.7\ndump\n" +
                                    kSettle + "dump\n" + shop.itemTap + kSettle + "dump\n");
    // The error sound marks the refused buy and serves as time zero: the dumps follow 0.7, 2.0 and
    // 3.3 s later.
    const double buyAt = run.soundTimes("m_error.mp3").at(0);
    EXPECT_TRUE(run.all("store", "key", shop.key).empty());
    // Writing the balance again is accepted as long as the amount is unchanged.
    for (double c : stored(run, "coin")) {
        EXPECT_EQ(c, coins);
    }

    // The dialog goes down and away in 0.7 s while the store drops in.
    EXPECT_FALSE(shown(run.dump(0), "c_coin_bg.png"));
    const Json& store1 = sptest::nodeWithImage(run.dump(1), "c_store_bg.png");
    EXPECT_TRUE(store1["shown"].boolean());
    EXPECT_EQ(store1["y"].num(), 320);
    EXPECT_TRUE(shown(run.dump(2), "c_store_bg.png"));
    EXPECT_FALSE(shown(run.dump(2), "c_coin_bg.png"));
    // Only the buy's click and error after the buy: the touch on the item did nothing.
    EXPECT_EQ(since(run.soundTimes("m_select.mp3"), buyAt), std::vector<double>{});
    EXPECT_EQ(since(run.soundTimes("m_click.mp3"), buyAt), std::vector<double>{buyAt});
    EXPECT_EQ(since(run.soundTimes("m_coin.mp3"), buyAt), std::vector<double>{});
}

TEST_P(Shop, CancelWritesNothingAndTouchesWorkAgain) {
    const ShopCase& shop = GetParam();
    StoreFile store(coinPreset(shop.price));
    // The first dump follows the cancel with no wait, so the dialog must vanish at once rather
    // than slide away. The second touch then shows that the shop takes touches again.
    const GameRun run = store.run(shop.factory, std::string(shop.offer) + kSettle + kCancel +
                                                    "dump\n" + shop.itemTap + "wait 0.1\ndump\n");
    EXPECT_TRUE(run.all("store", "key", shop.key).empty());
    for (double c : stored(run, "coin")) {
        EXPECT_EQ(c, shop.price);
    }
    EXPECT_FALSE(shown(run.dump(0), "c_coin_bg.png"));
    EXPECT_TRUE(shown(run.dump(1), "c_coin_bg.png"));
}

TEST_P(Shop, EachStoreButtonDoesItsOwnThing) {
    const ShopCase& shop = GetParam();
    // Every button gets a fresh store and run, because a touch may close the store or cover the
    // shop with another scene.
    for (const StoreButtonCase& button : shop.storeButtons) {
        SCOPED_TRACE("store button " + std::to_string(button.number));
        // With no coins the buy is refused in either shop, which is how the script gets the coin
        // store open.
        StoreFile store(coinPreset(0));
        const std::string tapButton =
            "tap " + std::to_string(button.x) + " " + std::to_string(button.y) + "\n";
        // The dumps show the open store before the touch, the store right after it, and the shop
        // after a further touch on the item, which tells whether the shop is taking touches.
        const GameRun run = store.run(
            shop.factory, std::string(shop.offer) + kSettle + kBuy + kSettle + "dump\n" +
                              tapButton + "dump\nwait 0.1\n" + shop.itemTap + "wait 0.1\ndump\n");
        // The script waits 1.3 s between the refused buy and the touch on the button, so the error
        // sound fixes the time of that touch.
        const double tappedAt = run.soundTimes("m_error.mp3").at(0) + 1.3;
        const Json& store1 = run.dump(0);
        EXPECT_TRUE(shown(store1, "c_btn_store_" + std::to_string(button.number) + ".png") ==
                    (button.effect != StoreButtonCase::Hidden));
        std::vector<double> clicks;
        for (double t : run.soundTimes("m_click.mp3")) {
            // Singles out the click of this touch; the buy made the same sound 1.3 s earlier.
            if (std::abs(t - tappedAt) < kFrame / 2) {
                clicks.push_back(t);
            }
        }
        const bool storeOpen = shown(run.dump(1), "c_store_bg.png");
        const auto pushes = run.all("scene", "op", "push");
        switch (button.effect) {
        case StoreButtonCase::Video:
            EXPECT_EQ(clicks, std::vector<double>{tappedAt});
            // Asserted, not expected, because the next line reads element 0.
            ASSERT_EQ(pushes.size(), 1u);
            EXPECT_EQ(pushes[0]["class"].str(), "Reward_Video");
            break;
        case StoreButtonCase::Close:
            EXPECT_EQ(clicks.size(), 1u);
            EXPECT_FALSE(storeOpen);
            EXPECT_TRUE(pushes.empty());
            // Touches work again: the item is offered anew.
            EXPECT_TRUE(shown(run.dump(2), "c_coin_bg.png"));
            break;
        case StoreButtonCase::Nothing:
        case StoreButtonCase::Hidden:
            // The click is all that tells these two apart: a drawn button answers with one, a
            // hidden one stays silent.
            EXPECT_EQ(clicks.size(), button.effect == StoreButtonCase::Nothing ? 1u : 0u);
            EXPECT_TRUE(storeOpen);
            EXPECT_TRUE(pushes.empty());
            // The store is still open, so the touch on the item must not bring up the dialog.
            EXPECT_FALSE(shown(run.dump(2), "c_coin_bg.png"));
            break;
        }
    }
}

namespace {

// One way the video can end, with what the shop must hold afterwards.
struct RewardCase {
    const char* name;
    /// Script lines from the press of the video button on.
    const char* lines;
    // Seconds from the push of the video scene to its pop: 0.5 when no result has come by then,
    // otherwise the moment of the result.
    double popAfterSec;
    bool credited;
    /// What "Video_Watched" ends up holding; null: never written.
    const char* watched;
};

// The 0.2 s waits put the result inside the 0.5 s the scene stays up; the 0.6 s waits let it leave
// by itself first, so a result after that must change nothing.
const RewardCase kRewards[] = {
    {"NoResult", "wait 0.6\n", 0.5, false, nullptr},
    {"Watched", "wait 0.2\nreward video_watched\n", 0.2, true, "true"},
    {"OtherText", "wait 0.2\nreward closed early\n", 0.2, false, "false"},
    {"TwoResults", "wait 0.2\nreward video_watched\nreward video_watched\n", 0.2, true, "true"},
    {"ResultAfterTheReturn", "wait 0.6\nreward video_watched\n", 0.5, false, nullptr},
};

} // namespace

TEST_P(Shop, TheRewardedVideoIsLeftOnceAndCreditsAWatchedVideoOnce) {
    const ShopCase& shop = GetParam();
    for (const RewardCase& reward : kRewards) {
        SCOPED_TRACE(reward.name);
        // Five coins are too few in both shops, so the buy opens the store, and a starting balance
        // other than zero shows that the credit is added and does not replace it.
        StoreFile store(coinPreset(5));
        const StoreButtonCase& video = shop.storeButtons[0];
        const GameRun run =
            store.run(shop.factory, std::string(shop.offer) + kSettle + kBuy + kSettle + "tap " +
                                        std::to_string(video.x) + " " + std::to_string(video.y) +
                                        "\n" + reward.lines + "wait 1.0\ndump\n");
        // In the sticker shop the buy comes at 1.3 and the video at 2.6; a watched result at 2.8
        // pops the scene, and the credit must be in by 3.0.
        const double pushedAt = run.soundTimes("m_error.mp3").at(0) + 1.3;
        const auto pushes = run.all("scene", "op", "push");
        const auto pops = run.all("scene", "op", "pop");
        ASSERT_EQ(pushes.size(), 1u);
        ASSERT_EQ(pops.size(), 1u);
        EXPECT_NEAR(pushes[0]["t"].num(), pushedAt, kFrame);
        const double poppedAt = pops[0]["t"].num();
        EXPECT_NEAR(poppedAt, pushedAt + reward.popAfterSec, kFrame);
        // The class logged with a pop is that of the scene returned to, not of the one that left.
        EXPECT_EQ(pops[0]["class"].str(),
                  shop.factory == &sugarplum::Play6::createScene ? "Play6" : "Play9");

        // Nothing of the shop ran while it was covered: no intake, no sound.
        for (const Json& e : run.events) {
            // Half a frame is cut off at both ends, since writes in the frames of the push and the
            // pop themselves are allowed.
            if (e["t"].num() > pushedAt + kFrame / 2 && e["t"].num() < poppedAt - kFrame / 2) {
                EXPECT_NE(e["ev"].str(), "store") << e["key"].str();
            }
        }
        // A watched video is worth 100, so 5 becomes 105.
        const int expected = reward.credited ? 105 : 5;
        // A second result comes when the shop runs again, which does not take results.
        EXPECT_EQ(storedTimes(run, "COINS", 100).size(), reward.credited ? 1u : 0u);
        // The credit takes two steps: 100 is written to "COINS" by the result, and the shop moves
        // it into "coin" once it runs again, within 0.2 s of the pop.
        const auto credits = storedTimes(run, "coin", 105);
        if (reward.credited) {
            ASSERT_FALSE(credits.empty());
            EXPECT_GT(credits[0], poppedAt);
            EXPECT_LE(credits[0], poppedAt + 0.2 + kFrame / 2);
            EXPECT_EQ(run.all("message", "text", "showSlot3").size(), 1u);
        } else {
            EXPECT_TRUE(credits.empty());
        }
        // A credit taken in twice would show here as 205, even if a later write hid it.
        for (double c : stored(run, "coin")) {
            EXPECT_LE(c, expected);
        }
        EXPECT_EQ(counter(run.dump())["text"].str(), std::to_string(expected));
        // Back in the store, which stays open.
        EXPECT_TRUE(shown(run.dump(), "c_store_bg.png"));
        const Json watched = run.lastStored("Video_Watched");
        if (reward.watched) {
            EXPECT_EQ(watched.boolean(), std::string(reward.watched) == "true");
        } else {
            // A null value means the key was never written, which differs from a stored false.
            EXPECT_TRUE(std::holds_alternative<std::nullptr_t>(watched.value));
        }
    }
}

TEST_P(Shop, CreditPendingAtTheBuildReachesTheCounterWithinAFifthOfASecond) {
    const ShopCase& shop = GetParam();
    StoreFile store({{"coin", 7}, {"COINS", 100}});
    // The intake falls on the twelfth frame: after 11 frames the counter still reads 7, and one
    // more, at 0.2 s, makes it 107.
    const GameRun run = store.run(shop.factory, "dump\nframes 11\ndump\nframes 1\ndump\n");
    EXPECT_EQ(counter(run.dump(0))["text"].str(), "7");
    EXPECT_EQ(counter(run.dump(1))["text"].str(), "7");
    EXPECT_EQ(counter(run.dump(2))["text"].str(), "107");
    EXPECT_EQ(storedTimes(run, "coin", 107), std::vector<double>{0.2});
    // The pending amount is cleared once taken in, or the next intake would add it again.
    EXPECT_EQ(run.lastStored("COINS").num(), 0);
}

TEST(ShopIntake, APendingCreditPastTheIntRangeStopsTheBalanceAtItsTop) {
    const int top = std::numeric_limits<int>::max();
    // The sum would pass the largest int by 90; the balance must stop there and not wrap round to
    // a negative number.
    StoreFile store({{"coin", top - 10}, {"COINS", 100}});
    const GameRun run = store.run(&sugarplum::Play9::createScene, "wait 0.2\ndump\n");
    EXPECT_EQ(run.lastStored("coin").num(), top);
    EXPECT_EQ(counter(run.dump())["text"].str(), std::to_string(top));
}

// Runs each TEST_P above once for every row of kShops.
INSTANTIATE_TEST_SUITE_P(BothShops, Shop, ::testing::ValuesIn(kShops), caseName);

TEST(RewardVideo, ResultsReportedTwiceBeforeAFrameLeaveTheSceneOnce) {
    // The shop over the home menu: a second pop would take the shop away too.
    sptest::Harness h;
    sp::Director& director = h.engine().director();
    director.runWithScene(sugarplum::Home::createScene(h.engine()));
    director.pushScene(sugarplum::Play9::createScene(h.engine()));
    director.pushScene(sugarplum::Reward_Video::createScene(h.engine()));
    // The cast also checks that the pushed video scene is the one on top before results are handed
    // to it.
    auto* video = dynamic_cast<sugarplum::Reward_Video*>(director.runningScene()->layer());
    ASSERT_NE(video, nullptr);
    const std::map<std::string, std::string> watched{{"test_response", "video_watched"}};
    // Both calls come before any tick, so the scene has had no frame in which to leave between
    // them.
    video->gameTestMethod(nullptr, &watched);
    video->gameTestMethod(nullptr, &watched);
    // One second covers the pop and the shop's intake of the credit.
    h.tick(sptest::Harness::frames(1.0));
    int pops = 0;
    for (const Json& e : h.events("scene")) {
        pops += e["op"].str() == "pop";
    }
    EXPECT_EQ(pops, 1);
    // With two pops the home menu would be running here instead of the shop.
    EXPECT_EQ(director.runningScene()->layerClassName(), "Play9");
    EXPECT_EQ(h.store().getInt("COINS", 0), 0); // collected
    // Exactly one credit, on a balance that started out absent and so counts as 0.
    EXPECT_EQ(h.store().getInt("coin", 0), 100);
}

TEST(RewardVideo, AValueThatIsNotAMapChangesNothing) {
    sptest::Harness h;
    sp::Director& director = h.engine().director();
    director.runWithScene(sugarplum::Play9::createScene(h.engine()));
    director.pushScene(sugarplum::Reward_Video::createScene(h.engine()));
    auto* video = dynamic_cast<sugarplum::Reward_Video*>(director.runningScene()->layer());
    ASSERT_NE(video, nullptr);
    // A null value stands for a result that is not a map: it must neither end the scene nor count
    // as a video that was not watched.
    video->gameTestMethod(nullptr, nullptr);
    EXPECT_EQ(director.runningScene()->layerClassName(), "Reward_Video");
    // Nothing is cleared beforehand, so this also requires that building the two scenes wrote
    // nothing.
    EXPECT_TRUE(h.events("store").empty());
    // The bad result must not cancel the scene's own return after 0.5 s.
    h.tick(sptest::Harness::frames(0.5));
    EXPECT_EQ(director.runningScene()->layerClassName(), "Play9");
}
