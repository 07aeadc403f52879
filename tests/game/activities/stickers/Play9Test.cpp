#include "activities/stickers/Play9.h"
#include "game/support/GameRun.h"
#include "game/support/RunChecks.h"
#include "game/support/StoreFile.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

using sptest::GameRun;
using sptest::Json;
using sptest::StoreFile;
using sugarplum::Play9;

namespace {

std::string sticker(int i) {
    return "p9_obj_" + std::to_string(i + 1) + ".png";
}

std::string silhouette(int i) {
    return "p9_obj_" + std::to_string(i + 1) + "_shade.png";
}

std::string at(sp::Vec2 p) {
    return std::to_string(p.x) + " " + std::to_string(p.y);
}

/// The price tag over the silhouette of sticker `i`.
const Json& tagOf(const Json& nodes, int i) {
    const sp::Vec2 home = Play9::kHomes[i];
    return sptest::firstNode(nodes, "price tag over sticker " + std::to_string(i),
                             [home](const Json& n) {
                                 return sptest::imageStartsWith(n, "s1_coin_") &&
                                        n["x"].num() == home.x && n["y"].num() == home.y + 30;
                             });
}

void expectForSale(const Json& nodes, int i) {
    EXPECT_FALSE(sptest::nodeWithImage(nodes, sticker(i))["shown"].boolean()) << i;
    EXPECT_TRUE(sptest::nodeWithImage(nodes, silhouette(i))["shown"].boolean()) << i;
    EXPECT_TRUE(tagOf(nodes, i)["shown"].boolean()) << i;
}

void expectOwnedAt(const Json& nodes, int i, sp::Vec2 where) {
    const Json& s = sptest::nodeWithImage(nodes, sticker(i));
    EXPECT_TRUE(s["shown"].boolean()) << i;
    sptest::expectAt(s, {where.x, where.y}, sticker(i));
    EXPECT_FALSE(sptest::nodeWithImage(nodes, silhouette(i))["shown"].boolean()) << i;
    EXPECT_FALSE(tagOf(nodes, i)["shown"].boolean()) << i;
}

} // namespace

TEST(Stickers, AtFirstEverySilhouetteIsForSaleUnderItsPriceTag) {
    const GameRun run = sptest::runScene(&Play9::createScene, "dump\n");
    const Json& nodes = run.dump();
    for (int i = 0; i < Play9::kStickers; ++i) {
        expectForSale(nodes, i);
        EXPECT_EQ(tagOf(nodes, i)["image"].str(), "s1_coin_" + std::to_string(i % 4 + 1) + ".png");
        sptest::expectAt(sptest::nodeWithImage(nodes, silhouette(i)),
                         {Play9::kHomes[i].x, Play9::kHomes[i].y}, silhouette(i));
    }
    const Json& plate = sptest::nodeWithImage(nodes, "c_coin_menu.png");
    EXPECT_EQ(plate["y"].num(), 580);
    EXPECT_EQ(sptest::labelsWithText(nodes, "0").at(0)["y"].num(), 578);
    EXPECT_TRUE(run.all("message").empty());
}

TEST(Stickers, BuyingTheFourthStickerWithExactlyItsPriceShowsItInPlace) {
    StoreFile store({{"coin", 1000}});
    const GameRun run = store.run(&Play9::createScene, "tap " + at(Play9::kHomes[3]) +
                                                           "\nwait 1.3\ntap 476 240\ndump\n");
    EXPECT_EQ(run.lastStored("sticker4").num(), 1000);
    EXPECT_EQ(run.lastStored("coin").num(), 0);
    expectOwnedAt(run.dump(), 3, Play9::kHomes[3]);
    for (int i : {0, 1, 2, 4, 5, 6, 7}) {
        expectForSale(run.dump(), i);
    }
}

TEST(Stickers, ATapLiftsAnOwnedStickerWithoutADialogAndTheNextTapPutsItThere) {
    StoreFile store({{"sticker1", 500}});
    const GameRun run = store.run(&Play9::createScene,
                                  "tap 208 300\nwait 0.5\ntap 600 100\nwait 1.3\ndump\n");
    // Where the next tap is, held 30 above it as a drag holds it.
    EXPECT_FLOAT_EQ(run.lastStored("xp1").num(), 52);
    EXPECT_FLOAT_EQ(run.lastStored("yp1").num(), -190);
    EXPECT_EQ(run.all("store", "key", "xp1").size(), 1u) << "saved once, where it was put";
    EXPECT_EQ(run.soundTimes("m_click.mp3").size(), 1u);
    EXPECT_TRUE(run.soundTimes("m_coin.mp3").empty());
    EXPECT_FALSE(sptest::nodeWithImage(run.dump(), "c_coin_bg.png")["shown"].boolean());
}

TEST(Stickers, ADraggedStickerIsFoundWhereItWasDroppedAndAnUndraggedOneAtHome) {
    StoreFile store({{"sticker1", 500}, {"sticker2", 300}, {"sticker8", 1000}});
    // Sticker 1 hangs 30 above the finger, over the others while held, and lies under the
    // later ones once dropped.
    const GameRun run =
        store.run(&Play9::createScene, "down 208 300\nmove 400 200\nframes 1\ndump\nmove 600 "
                                       "100\nframes 1\nup 600 100\ndump\n");
    const Json& held = sptest::nodeWithImage(run.dump(0), sticker(0));
    EXPECT_EQ(held["x"].num(), 400);
    EXPECT_EQ(held["y"].num(), 230);
    EXPECT_EQ(held["z"].num(), 11);
    // (A dump lists the nodes in drawing order, numbered.)
    const double dropped = sptest::nodeWithImage(run.dump(1), sticker(0))["id"].num();
    EXPECT_LT(dropped, sptest::nodeWithImage(run.dump(1), sticker(1))["id"].num());
    EXPECT_LT(dropped, sptest::nodeWithImage(run.dump(1), sticker(7))["id"].num());
    EXPECT_FLOAT_EQ(run.lastStored("xp1").num(), 52);
    EXPECT_FLOAT_EQ(run.lastStored("yp1").num(), -190);

    const GameRun again = store.run(&Play9::createScene, "dump\n");
    const Json& nodes = again.dump();
    expectOwnedAt(nodes, 0, {600, 130});
    expectOwnedAt(nodes, 1, Play9::kHomes[1]);
    expectOwnedAt(nodes, 7, Play9::kHomes[7]);
    for (int i = 2; i < 7; ++i) {
        expectForSale(nodes, i);
    }
    // It is taken where it now lies, not at its home.
    const GameRun moved =
        store.run(&Play9::createScene, "tap 208 300\nwait 0.1\ndrag 600 130 620 130 2\ndump\n");
    EXPECT_EQ(sptest::nodeWithImage(moved.dump(), sticker(0))["x"].num(), 620);
    EXPECT_FALSE(sptest::nodeWithImage(moved.dump(), "c_coin_bg.png")["shown"].boolean());
}

TEST(Stickers, ABoughtStickerLaidOnASilhouetteIsDrawnOverItAndItsPriceTag) {
    StoreFile store({{"sticker1", 500}});
    const GameRun run = store.run(&Play9::createScene, "drag 208 300 570 190\nwait 0.1\ndump\n");
    const Json& nodes = run.dump();
    const double bunny = sptest::nodeWithImage(nodes, sticker(0))["id"].num();
    EXPECT_GT(bunny, sptest::nodeWithImage(nodes, silhouette(4))["id"].num());
    EXPECT_GT(bunny, tagOf(nodes, 4)["id"].num());
}

struct OverlapCase {
    const char* name;
    std::vector<std::pair<std::string, int>> owned;
    /// The sticker laid down on the home of `onHomeOf`, then taken up again there.
    int laid;
    int onHomeOf;
};

void PrintTo(const OverlapCase& c, std::ostream* os) {
    *os << c.name;
}

class StickerOverlap : public ::testing::TestWithParam<OverlapCase> {};

// A sticker laid over another one or over a silhouette is taken up again where it lies, not
// the one under it, nor is a purchase offered for the silhouette under it.
TEST_P(StickerOverlap, TheFingerTakesUpTheStickerItLaidThere) {
    const OverlapCase& c = GetParam();
    StoreFile store(c.owned);
    const sp::Vec2 there = Play9::kHomes[c.onHomeOf];
    const std::string script = "drag " + at(Play9::kHomes[c.laid]) + " " +
                               at(there - sp::Vec2{0, 30}) + "\nwait 0.1\ndrag " + at(there) +
                               " 600 70\nwait 1.3\ndump\n";
    const GameRun run = store.run(&Play9::createScene, script);
    expectOwnedAt(run.dump(), c.laid, {600, 100});
    EXPECT_FALSE(sptest::nodeWithImage(run.dump(), "c_coin_bg.png")["shown"].boolean());
    EXPECT_TRUE(run.all("store", "key", "sticker" + std::to_string(c.onHomeOf + 1)).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Stickers, StickerOverlap,
    ::testing::Values(
        OverlapCase{"AStickerOverAnEarlierSilhouette", {{"sticker8", 1000}, {"coin", 2000}}, 7, 3},
        OverlapCase{
            "TheFirstStickerUnderALaterSilhouette", {{"sticker1", 500}, {"coin", 2000}}, 0, 4},
        OverlapCase{
            "AStickerOverAnEarlierOwnedOne", {{"sticker2", 300}, {"sticker8", 1000}}, 7, 1}),
    [](const ::testing::TestParamInfo<OverlapCase>& info) { return std::string(info.param.name); });

// A finger on a sticker as the game goes to the background, lifted while it is away: the
// sticker stays where it was left, and the next touch takes up the sticker it is on.
TEST(Stickers, AStickerWhoseTouchEndWasLostStaysWhereItWasLeft) {
    StoreFile store({{"sticker1", 500}, {"sticker2", 300}});
    const GameRun run = store.run(&Play9::createScene,
                                  "down 208 300\nmove 300 200\nframes 1\nbackground\nup 300 200\n"
                                  "foreground\nwait 0.1\ndrag 358 350 600 70 5\nwait 0.1\ndump\n");
    expectOwnedAt(run.dump(), 0, {300, 230});
    expectOwnedAt(run.dump(), 1, {600, 100});
    EXPECT_FLOAT_EQ(run.lastStored("xp1").num(), 300 - 548);
    EXPECT_FLOAT_EQ(run.lastStored("yp1").num(), 230 - 320);
}

struct DropCase {
    const char* name;
    /// Where the finger lets go of sticker 1, taken at its home.
    sp::Vec2 release;
    /// Where it comes to rest, wholly in sight and within reach.
    sp::Vec2 rest;
};

void PrintTo(const DropCase& c, std::ostream* os) {
    *os << c.name;
}

class StickerDrop : public ::testing::TestWithParam<DropCase> {};

// A sticker let go beyond the screen's edge (a mouse held outside the window) or under the home
// button or the counter would be lost for good: it rests where a finger finds it again, and is
// found there when the scene comes back.
TEST_P(StickerDrop, AStickerComesToRestWhereAFingerFindsItAgain) {
    const DropCase& c = GetParam();
    StoreFile store({{"sticker1", 500}});
    const GameRun run =
        store.run(&Play9::createScene, "drag 208 300 " + at(c.release) + " 5\nwait 0.1\ndump\n");
    expectOwnedAt(run.dump(), 0, c.rest);
    EXPECT_FLOAT_EQ(run.lastStored("xp1").num(), c.rest.x - 548);
    EXPECT_FLOAT_EQ(run.lastStored("yp1").num(), c.rest.y - 320);
    expectOwnedAt(store.run(&Play9::createScene, "dump\n").dump(), 0, c.rest);
}

INSTANTIATE_TEST_SUITE_P(
    Stickers, StickerDrop,
    ::testing::Values(DropCase{"PastTheBottomRightCorner", {1500, -200}, {1048, 48}},
                      DropCase{"PastTheTopLeftCorner", {-100, 900}, {48, 592}},
                      DropCase{"UnderTheHomeButton", {1010, 510}, {1010, 427}},
                      DropCase{"UnderTheCoinCounter", {548, 550}, {548, 490}}),
    [](const ::testing::TestParamInfo<DropCase>& info) { return std::string(info.param.name); });

TEST(Stickers, AStickerSavedOutOfSightComesBackOnTheScreen) {
    StoreFile store({{"sticker1", 500}});
    store.run(&Play9::createScene, "set xp1 float 2000\nset yp1 float -2000\n");
    expectOwnedAt(store.run(&Play9::createScene, "dump\n").dump(), 0, {1048, 48});
}

// A float row holding NULL reads as NaN: such a sticker would sit nowhere, never to be touched.
TEST(Stickers, AStickerWhoseSavedPlaceIsNoNumberIsAtHome) {
    StoreFile store({{"sticker1", 500}, {"sticker2", 300}});
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(store.path().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO settings VALUES ('xp1', 'float', NULL), "
                           "('yp1', 'float', 20.0), ('yp2', 'float', NULL)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    const sptest::GameRun run = store.run(&Play9::createScene, "dump\n");
    const Json& nodes = run.dump();
    expectOwnedAt(nodes, 0, Play9::kHomes[0]);
    expectOwnedAt(nodes, 1, Play9::kHomes[1]);
}

TEST(Stickers, TheHomeButtonLeavesForTheHomeMenu) {
    const GameRun run = sptest::runScene(&Play9::createScene, "tap 1010 540\nwait 1.1\n");
    const auto replaces = run.all("scene", "op", "replace");
    ASSERT_EQ(replaces.size(), 1u);
    EXPECT_EQ(replaces[0]["class"].str(), "Home");
    EXPECT_EQ(replaces[0]["t"].num(), 0);
    EXPECT_EQ(run.soundTimes("m_menuClick.mp3"), std::vector<double>{0});
    EXPECT_EQ(run.all("stop_effects").size(), 1u);
}
