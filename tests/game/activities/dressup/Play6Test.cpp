/*
 * Plays the dress-up scene through scripted taps and checks what the run recorded: node dumps,
 * sound times, messages, stored values and scene changes. The helpers at the top turn a category
 * or item index into a tap and find nodes in a dump by image prefix and z order, so the tests can
 * speak in indices from 0 while the image names count from 1. Script time moves on with the waits
 * alone, so the moments the tests expect are sums of the waits before them. Dumps are read back by
 * number in the order taken, so adding one to a script shifts the numbers after it.
 */
#include "activities/dressup/Play6.h"
#include "game/support/GameRun.h"
#include "game/support/RunChecks.h"
#include "game/support/StoreFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using sptest::GameRun;
using sptest::Json;
using sptest::StoreFile;

namespace {

constexpr double kFrame = sptest::kFrameSec;
// The six slots from top to bottom; a larger y is higher up. The gaps are uneven (80, 80, 75, 80,
// 75), so a formula like the one for the categories would not hit them.
constexpr double kSlotY[6] = {485, 405, 325, 250, 170, 95};
const char* const kWornPrefix[5] = {"p6_dress_", "p6_shoes_", "p6_bag_", "p6_necklace_",
                                    "p6_crown_"};
// Same order as kWornPrefix. The empty last entry means the crown has no line of its own, which
// the praise test checks for before adding it to the allowed ones.
const char* const kPraise[5] = {"m_nice_dress.mp3", "m_nice_shoes.mp3", "m_nice_bag.mp3",
                                "m_nice_neckless.mp3", ""};

// Category buttons are 92 points apart going down: category 0 is tapped at y 480, category 4 at
// 480 - 368 = 112.
std::string tapCategory(int c) {
    return "tap 198 " + std::to_string(480 - 92 * c) + "\n";
}

std::string tapItem(int j) {
    return "tap 313 " + std::to_string(kSlotY[j]) + "\n";
}

// `j` counts from 0 but the image names from 1, so worn(1, 4) gives "p6_shoes_5.png".
std::string worn(int c, int j) {
    return kWornPrefix[c] + std::to_string(j + 1) + ".png";
}

/// The sprite of the outfit layer of category `c`: the one at the centre that is not flying.
const Json& wornLayer(const Json& nodes, int c) {
    return sptest::firstNode(
        nodes, std::string("worn layer ") + kWornPrefix[c], [c](const Json& n) {
            // During a try-on the flying picture can carry an image with the same prefix as the
            // layer; its z of 2 is what tells the two apart.
            return sptest::imageStartsWith(n, kWornPrefix[c]) && n["z"].num() != 2;
        });
}

const Json& flyingItem(const Json& nodes) {
    return sptest::firstNode(nodes, "flying item", [](const Json& n) {
        // Found whether shown or not, so that a test can check it is hidden after landing. Button
        // pictures are ruled out by name in case one shares the z.
        return n["kind"].str() == "sprite" && n["z"].num() == 2 &&
               !sptest::imageStartsWith(n, "p6_btn_");
    });
}

const Json& doneButton(const Json& nodes) {
    return sptest::firstNode(nodes, "done button", [](const Json& n) {
        return n["kind"].str() == "button" && n["image"].str() == "c_btn_next.png";
    });
}

// The length of the prefix sets the scope: "p6_btn_" takes in categories and items alike,
// "p6_btn_2_" just the items of category 1.
int shownWithPrefix(const Json& nodes, const std::string& prefix) {
    int count = 0;
    for (const Json& n : nodes.array()) {
        if (sptest::imageStartsWith(n, prefix) && n["shown"].boolean()) {
            ++count;
        }
    }
    return count;
}

int shownTags(const Json& nodes) {
    int count = 0;
    for (int k = 1; k <= 4; ++k) {
        count += shownWithPrefix(nodes, "c_coin_" + std::to_string(k) + ".png");
    }
    return count;
}

} // namespace

TEST(DressUp, AtFirstSheWearsTheFirstDressAndTheCupboardIsEmpty) {
    const GameRun run =
        sptest::runScene(&sugarplum::Play6::createScene,
                         "dump\n" + tapCategory(1) + "dump\n" + tapCategory(1) + "dump\n");
    const Json& start = run.dump(0);
    EXPECT_TRUE(wornLayer(start, 0)["shown"].boolean());
    EXPECT_EQ(wornLayer(start, 0)["image"].str(), "p6_dress_1.png");
    for (int c = 1; c < 5; ++c) {
        EXPECT_FALSE(wornLayer(start, c)["shown"].boolean()) << c;
    }
    EXPECT_EQ(shownWithPrefix(start, "p6_btn_"), 5); // the category buttons alone
    EXPECT_EQ(shownTags(start), 0);
    EXPECT_EQ(run.all("message", "text", "cacheSlot3").size(), 1u);

    // The shoes: six items, tags on items 3 to 6, each 80 right of and 5 below its item.
    const Json& shoes = run.dump(1);
    EXPECT_EQ(shownWithPrefix(shoes, "p6_btn_2_"), 6);
    for (int k = 1; k <= 4; ++k) {
        int shownTags = 0;
        for (const Json& tag :
             sptest::nodesWithImage(shoes, "c_coin_" + std::to_string(k) + ".png")) {
            if (tag["shown"].boolean()) {
                ++shownTags;
                EXPECT_EQ(tag["x"].num(), 393);
                // Tag `k` belongs to item index k + 1: tag 1 hangs on the third item, at y 325, so
                // it is expected at 320.
                EXPECT_EQ(tag["y"].num(), kSlotY[k + 1] - 5);
            }
        }
        EXPECT_EQ(shownTags, 1) << k;
    }
    // The category already shown: no sound, nothing changes.
    EXPECT_EQ(run.soundTimes("m_select.mp3").size(), 1u);
    EXPECT_EQ(shownWithPrefix(run.dump(2), "p6_btn_2_"), 6);
}

TEST(DressUp, AFreeTryOnInEachCategoryAndTheDoneButtonOnlyAfterAllFive) {
    // The dresses last: the one she wears from the start does not count until tried.
    const int order[5] = {1, 2, 3, 4, 0};
    std::string script;
    for (int step = 0; step < 5; ++step) {
        const int c = order[step];
        const int j = step % 2; // the free items 1 and 2
        // One step lasts 1.2 s. The first dump falls 0.5 s after the touch, in mid-flight; the
        // other free item and the next category are then touched while the flight still runs; the
        // second dump falls at 1.0 s, when it ends.
        script += tapCategory(c) + tapItem(j) + "wait 0.5\ndump\n" + tapItem(1 - j) +
                  tapCategory((c + 1) % 5) + "wait 0.5\ndump\nwait 0.2\n";
    }
    script += "dump\n";
    const GameRun run = sptest::runScene(&sugarplum::Play6::createScene, script);

    for (int step = 0; step < 5; ++step) {
        SCOPED_TRACE("category " + std::to_string(order[step]));
        const int c = order[step];
        const int j = step % 2;
        const double touchedAt = 1.2 * step;
        const Json& halfway = run.dump(2 * step);
        const Json& arrived = run.dump(2 * step + 1);
        // Half way, the worn picture grows from its slot towards the centre.
        const Json& flying = flyingItem(halfway);
        EXPECT_TRUE(flying["shown"].boolean());
        EXPECT_EQ(flying["image"].str(), worn(c, j));
        EXPECT_NEAR(flying["scale"][0].num(), 0.5, 0.01);
        // Item 0, for example, flies from (313, 485) to (548, 320) and is expected at (430.5,
        // 402.5) half way.
        EXPECT_NEAR(flying["x"].num(), (313 + 548) / 2.0, 0.5);
        EXPECT_NEAR(flying["y"].num(), (kSlotY[j] + 320) / 2.0, 0.5);
        // Touches during the flight did nothing: the other item is not worn, the next
        // category not shown.
        EXPECT_FALSE(flyingItem(arrived)["shown"].boolean());
        EXPECT_TRUE(wornLayer(arrived, c)["shown"].boolean());
        EXPECT_EQ(wornLayer(arrived, c)["image"].str(), worn(c, j));
        EXPECT_EQ(shownWithPrefix(arrived, "p6_btn_" + std::to_string(c + 1) + "_"), 6);
        // Sparkle and praise at the end of the flight.
        const auto sparks = run.soundTimes("m_sparking.mp3");
        // Must be fatal: with a sparkle missing, the index below would run past the end.
        ASSERT_GT(sparks.size(), static_cast<std::size_t>(step));
        // Its first call runs in the frame after the end call; times print to 1 ms.
        EXPECT_NEAR(sparks[step], touchedAt + 1.0, kFrame + 0.001);
        EXPECT_EQ(doneButton(arrived)["shown"].boolean(), step == 4);
    }
    // The script makes twenty touches; the ten made during flights stay silent.
    EXPECT_EQ(run.soundTimes("m_select.mp3").size(), 10u); // a category and an item each
    EXPECT_TRUE(doneButton(run.dump(10))["shown"].boolean());
}

TEST(DressUp, PraiseIsAmongTheLinesOfItsCategory) {
    for (int c = 0; c < 5; ++c) {
        SCOPED_TRACE(c);
        std::vector<std::string> allowed = {"m_nice_look.mp3"};
        for (int r = 1; r <= 8; ++r) {
            allowed.push_back("m_random_" + std::to_string(r) + ".mp3");
        }
        if (*kPraise[c]) {
            allowed.push_back(kPraise[c]);
        }
        // The line depends on the seed, so six seeds are run for each category, 30 runs in all.
        for (std::uint32_t seed = 1; seed <= 6; ++seed) {
            sptest::GameRunOptions options;
            options.seed = seed;
            const GameRun run =
                sptest::runScene(&sugarplum::Play6::createScene,
                                 tapCategory(c) + tapItem(0) + "wait 1.1\n", options);
            int lines = 0;
            for (const Json& s : run.all("sound")) {
                const std::string file = s["file"].str();
                // The touches at time 0 fall outside this window and the sparkle is left out by
                // name, so what remains is the praise, to be counted once.
                if (std::abs(s["t"].num() - 1.0) <= kFrame + 0.001 && file != "m_sparking.mp3") {
                    ++lines;
                    EXPECT_NE(std::find(allowed.begin(), allowed.end(), file), allowed.end())
                        << file;
                    // The allowed list holds "m_nice_look.mp3" for all categories, so the crown
                    // needs this stricter check on top.
                    if (c == 4) {
                        EXPECT_EQ(file.rfind("m_random_", 0), 0u) << file;
                    }
                }
            }
            EXPECT_EQ(lines, 1);
        }
    }
}

TEST(DressUp, SheGigglesAfterThePraiseUnlessTheNextTryOnHasBegun) {
    struct Case {
        const char* name;
        std::string script;
        std::vector<double> giggles;
    };
    // A try-on ends 1.0 s after its touch, with the praise; the giggle follows 1.2 s later.
    const Case cases[] = {
        {"one try-on", tapCategory(1) + tapItem(0) + "wait 3\n", {2.2 + kFrame}},
        {"the next begun before it",
         tapCategory(1) + tapItem(0) + "wait 1.5\n" + tapItem(1) + "wait 3\n",
         {1.5 + 2.2 + kFrame}},
        {"the next after it",
         tapCategory(1) + tapItem(0) + "wait 2.5\n" + tapItem(1) + "wait 3\n",
         {2.2 + kFrame, 2.5 + 2.2 + kFrame}},
    };
    // In the second case the touch at 1.5 s comes before the first giggle is due at 2.2 s and
    // cancels it, leaving the one at 1.5 + 2.2 = 3.7 s. In the third the touch at 2.5 s is too
    // late for that, so giggles come at 2.2 and 4.7 s.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GameRun run = sptest::runScene(&sugarplum::Play6::createScene, c.script);
        sptest::expectNear(run.soundTimes("m_giggle.mp3"), c.giggles, "giggles");
        for (const Json& s : run.all("sound", "file", "m_giggle.mp3")) {
            EXPECT_FALSE(s["loop"].boolean());
        }
    }
}

TEST(DressUp, ABoughtItemLosesItsTagIsTriedOnNextAndStaysOwned) {
    // 450 coins pay for one item at 400 and leave 50. Both runs below use this store, which is how
    // the second one finds the item owned.
    StoreFile store({{"coin", 450}});
    // The shoes' item 4 (400): offered at 0.1, bought at 1.4, tried on at 1.6.
    const GameRun run =
        store.run(&sugarplum::Play6::createScene,
                  tapCategory(1) + "wait 0.1\n" + tapItem(4) + "wait 1.3\ntap 476 240\n" +
                      "wait 0.2\ndump\n" + tapItem(4) + "wait 1.1\ndump\n");
    EXPECT_EQ(run.lastStored("shoe3").num(), 400);
    EXPECT_EQ(run.all("store", "key", "shoe3").size(), 1u);
    EXPECT_EQ(run.lastStored("coin").num(), 50);
    const Json& bought = run.dump(0);
    // Item index 4 carries tag 3, one less than its index as in the first test, so the other three
    // tags must stay.
    for (const Json& tag : sptest::nodesWithImage(bought, "c_coin_3.png")) {
        EXPECT_FALSE(tag["shown"].boolean());
    }
    EXPECT_EQ(shownTags(bought), 3);
    // Not tried on by the purchase; the next touch tries it on.
    EXPECT_FALSE(wornLayer(bought, 1)["shown"].boolean());
    EXPECT_EQ(wornLayer(run.dump(1), 1)["image"].str(), "p6_shoes_5.png");
    EXPECT_TRUE(wornLayer(run.dump(1), 1)["shown"].boolean());

    // A fresh scene on the same store: one touch on the item now wears it, with no purchase
    // between.
    const GameRun again = store.run(&sugarplum::Play6::createScene,
                                    tapCategory(1) + "dump\n" + tapItem(4) + "wait 1.1\ndump\n");
    EXPECT_EQ(shownWithPrefix(again.dump(0), "c_coin_3.png"), 0);
    EXPECT_EQ(shownTags(again.dump(0)), 3);
    EXPECT_EQ(wornLayer(again.dump(1), 1)["image"].str(), "p6_shoes_5.png");
}

TEST(DressUp, TheDoneButtonOpensTheCompletionPanelAndNextLeadsToTheChooser) {
    std::string script;
    for (int c = 0; c < 5; ++c) {
        // Five rounds of 1.1 s end at 5.5 s. In category 0 the touched item is the dress she
        // already wears, and trying it on counts all the same.
        script += tapCategory(c) + tapItem(0) + "wait 1.1\n";
    }
    // Ready at 5.4; a try-on from 5.5 holds the scene, so the done button waits until it ends.
    script += tapItem(1) + "wait 0.1\ntap 983 540\nwait 1.0\ntap 983 540\nwait 5.3\ndump\n"
                           "tap 658 285\nwait 1.1\n";
    const GameRun run = sptest::runScene(&sugarplum::Play6::createScene, script);
    const auto dones = run.soundTimes("m_menuClick.mp3");
    // The done button's place is tapped at 5.6 and 6.6 s; a single click, at 6.6 s, shows that the
    // first tap was ignored.
    ASSERT_EQ(dones.size(), 1u);
    EXPECT_NEAR(dones[0], 6.6, kFrame);
    EXPECT_EQ(run.all("message", "text", "showSlot3").size(), 1u);
    // The fanfare is the first call of a timeline: it runs in the next frame.
    EXPECT_NEAR(run.soundTimes("m_scene_done.mp3").at(0), 6.6, kFrame + 0.001);
    EXPECT_TRUE(run.all("stop_effects").empty());
    const Json& panel = sptest::nodeWithImage(run.dump(), "c_complete.png");
    EXPECT_TRUE(panel["shown"].boolean());
    EXPECT_EQ(panel["y"].num(), 320);
    const auto replaces = run.all("scene", "op", "replace");
    ASSERT_EQ(replaces.size(), 1u);
    EXPECT_EQ(replaces[0]["class"].str(), "Selection1");
}
