/*
 * Plays short scripted sessions of the chooser scene and judges them by their event log and node
 * dump. Several tests first measure the buttons in an untouched run, aim taps at points worked out
 * from those boxes, and have chosen() turn the log back into a button number. Measuring in one run
 * and tapping in another works because the scene is built the same way each time. Two more tests
 * read the pictures' pixels to check that what is drawn agrees with what reacts. Times are seconds
 * from the start of a run, so a tap's time is the sum of the waits before it.
 */
#include "menus/chooser/Selection1.h"
#include "game/support/GameRun.h"
#include "game/support/Harness.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using sptest::GameRun;
using sptest::GameRunOptions;
using sptest::Json;
using sptest::nodeWithImage;
using sptest::runGame;

namespace {

constexpr double kFrame = sptest::kFrameSec;

// Every call plays a new session from the start. Script commands are lines, so each piece a test
// joins on must end in a newline.
GameRun runChooser(const std::string& script, const std::string& assetsDir = "") {
    GameRunOptions options;
    options.assetsDir = assetsDir;
    return sptest::runScene(&sugarplum::Selection1::createScene, script, options);
}

std::string button(int n) {
    return "s1_btn_" + std::to_string(n) + ".png";
}

// A rectangle with y going up, as in the scene: top() is the larger y. Image rows go down, so
// drawnPart() has to flip them.
struct Box {
    double left, bottom, width, height;
    double cx() const { return left + width / 2; }
    double top() const { return bottom + height; }
};

/// The buttons' boxes as built (at scale 1.0: button 5 pulses, so it is taken at once).
std::vector<Box> buttonBoxes() {
    const auto run = runChooser("dump\n");
    std::vector<Box> boxes;
    // Buttons count from 1 but the list from 0: button n is boxes[n - 1], and likewise in
    // kChoices.
    for (int n = 1; n <= 5; ++n) {
        const Json& box = nodeWithImage(run.dump(), button(n))["box"];
        boxes.push_back({box[0].num(), box[1].num(), box[2].num(), box[3].num()});
    }
    return boxes;
}

std::string tap(double x, double y) {
    return "tap " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

struct Choice {
    const char* voiceLine;
    const char* target;
    bool showsInterstitial;
};

// The targets all differ, which lets chosen() recognise the button from the class alone. The last
// button is the only one without an interstitial.
const Choice kChoices[5] = {
    {"m_select_catch_mice.mp3", "Play1", true}, {"m_select_kitchen.mp3", "Play2", true},
    {"m_select_dress_up.mp3", "Play6", true},   {"m_select_setting_tabel.mp3", "Play7", true},
    {"m_select_food.mp3", "Play9", false},
};

/// Which button a run chose (1 to 5), 0 for none; checks the whole row of that choice.
int chosen(const GameRun& run, double tapAt) {
    const auto replaces = run.all("scene", "op", "replace");
    // No scene change must also mean no click sound. A script that stops less than a second after
    // an accepted tap therefore fails here instead of passing as a dead spot.
    if (replaces.empty()) {
        EXPECT_TRUE(run.soundTimes("m_menuClick.mp3").empty());
        return 0;
    }
    // EXPECT and not ASSERT, because ASSERT can't be used in a function that returns a value.
    EXPECT_EQ(replaces.size(), 1u);
    for (int n = 1; n <= 5; ++n) {
        const Choice& c = kChoices[n - 1];
        if (replaces[0]["class"].str() != c.target) {
            continue;
        }
        // Comparing the whole list of times checks the moment and also that the sound played just
        // once.
        EXPECT_EQ(run.soundTimes("m_menuClick.mp3"), std::vector<double>{tapAt});
        EXPECT_EQ(run.soundTimes(c.voiceLine), std::vector<double>{tapAt});
        EXPECT_EQ(run.all("message", "text", "showSlot2").size(), c.showsInterstitial ? 1u : 0u);
        // The scene is replaced a second after the tap, so a tap at 0.1 s gives 1.1 s, give or
        // take a frame.
        EXPECT_NEAR(replaces[0]["t"].num(), tapAt + 1.0, kFrame);
        EXPECT_EQ(replaces[0]["fade"].num(), 1.0);
        return n;
    }
    ADD_FAILURE() << "went to " << replaces[0]["class"].str();
    return -1;
}

} // namespace

TEST(Selection1, BuildWritesTheChecksAndInvitesAfterHalfASecond) {
    const auto run = runChooser("wait 1\n");
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(run.lastStored("p5_check" + std::to_string(n)).num(), -1) << n;
    }
    EXPECT_EQ(run.all("message", "text", "cacheSlot2").size(), 1u);
    EXPECT_EQ(run.soundTimes("m_selection.mp3"), std::vector<double>{0.5});
}

TEST(Selection1, TheTopOfTheHousesIsDeadAndTheStickerSheetReactsWhole) {
    const auto boxes = buttonBoxes();
    struct Case {
        double x, y;
        int expected;
    };
    std::vector<Case> cases;
    for (int n = 1; n <= 4; ++n) {
        const Box& b = boxes[n - 1];
        // The upper 120 points of a house don't react: 60 below its top is dead, 121 below is
        // live, and so is the bottom left corner.
        cases.push_back({b.cx(), b.top() - 60, 0});
        cases.push_back({b.cx(), b.top() - 121, n});
        cases.push_back({b.left, b.bottom, n});
    }
    // The sheet has no dead strip, so one point below its top already counts.
    cases.push_back({boxes[4].cx(), boxes[4].top() - 1, 5});
    cases.push_back({boxes[4].left, boxes[4].bottom, 5});
    cases.push_back({20, 620, 0});
    for (const Case& c : cases) {
        // The wait after the tap covers the second before the scene is replaced, with a little to
        // spare.
        const auto run = runChooser("wait 0.1\n" + tap(c.x, c.y) + "wait 1.1\n");
        EXPECT_EQ(chosen(run, 0.1), c.expected) << "at " << c.x << ", " << c.y;
    }
}

namespace {

/// The part of a built picture that is drawn (alpha above 0), in pixels of the whole picture
/// from its bottom left, so that it adds to a node's box (the file may hold a trimmed part).
Box drawnPart(const std::string& name) {
    sptest::Harness h;
    // The texture knows the size of the whole picture and where the stored part sits in it; the
    // pixels themselves are read from the file below.
    const sp::TexturePtr whole = h.engine().textures().get(name);
    SDL_Surface* loaded = IMG_Load((std::string(SP_ASSETS_DIR) + "/" + name).c_str());
    if (!loaded || whole->placeholder) {
        ADD_FAILURE() << name << ": " << IMG_GetError();
        return {0, 0, 0, 0};
    }
    // Gives a known layout of four bytes a pixel with alpha last, whatever the format of the file.
    // The scan below depends on it.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    // Starts inside out, so that the first drawn pixel sets all four edges. If right is still -1
    // afterwards, nothing is drawn.
    int left = s->w, right = -1, top = s->h, bottom = -1;
    for (int y = 0; y < s->h; ++y) {
        // Steps by pitch and not by width, since rows may be padded.
        const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x) {
            if (row[4 * x + 3] > 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    SDL_FreeSurface(s);
    if (right < 0) {
        return {0, 0, 0, 0};
    }
    const double x0 = whole->storedOffset.x + left, y0 = whole->storedOffset.y + top;
    const double height = bottom - top + 1;
    // Turns a distance from the top into one from the bottom: in a picture 184 high, a part 150
    // high that starts 10 rows down has its bottom at 184 - 10 - 150 = 24.
    return {x0, whole->size.height - y0 - height, double(right - left + 1), height};
}

/// `part` of a picture drawn in `box`, scaled by `scale` about the box's centre, on screen.
Box onScreen(const Box& box, const Box& part, double scale = 1) {
    const double cx = box.cx(), cy = box.bottom + box.height / 2;
    // With a box from 100 to 300 the centre is 200. A part 20 in from the left starts at 120, and
    // at scale 1.2 at 200 - 80 * 1.2 = 104.
    return {cx + (box.left + part.left - cx) * scale, cy + (box.bottom + part.bottom - cy) * scale,
            part.width * scale, part.height * scale};
}

bool overlap(const Box& a, const Box& b) {
    // Strict comparisons: boxes that only share an edge don't overlap. In inside(), on the other
    // hand, a shared edge is allowed.
    return a.left < b.left + b.width && b.left < a.left + a.width && a.bottom < b.top() &&
           b.bottom < a.top();
}

bool inside(const Box& inner, const Box& outer) {
    return inner.left >= outer.left && inner.bottom >= outer.bottom &&
           inner.left + inner.width <= outer.left + outer.width && inner.top() <= outer.top();
}

} // namespace

TEST(Selection1, NoHouseIsDrawnOverAnotherAndThePulsesStayInTheirPlaces) {
    const auto run = runChooser("dump\n");
    const auto boxOf = [&](const std::string& image) {
        const Json& box = nodeWithImage(run.dump(), image)["box"];
        return Box{box[0].num(), box[1].num(), box[2].num(), box[3].num()};
    };
    std::vector<Box> houses;
    for (int n = 1; n <= 4; ++n) {
        houses.push_back(onScreen(boxOf(button(n)), drawnPart(button(n))));
    }
    for (int a = 0; a < 4; ++a) {
        // Starting at a + 1 takes each pair once and never sets a house against itself.
        for (int b = a + 1; b < 4; ++b) {
            EXPECT_FALSE(overlap(houses[a], houses[b])) << "houses " << a + 1 << " and " << b + 1;
        }
        // A caption at its largest pulse stays on its own house.
        const std::string caption = "s1_btn_" + std::to_string(a + 1) + "_text.png";
        EXPECT_TRUE(inside(onScreen(boxOf(caption), drawnPart(caption), 1.2), houses[a]))
            << caption;
    }
    const Box sheet = onScreen(boxOf(button(5)), drawnPart(button(5)), 1.2);
    EXPECT_TRUE(inside(sheet, {0, 0, 1096, 640})) << "the sticker sheet at its largest pulse";
}

TEST(Selection1, WhatReactsOfEachHouseIsItsDrawnFront) {
    // Only the bottom 64 points of a house react, so that is where the house itself (its front,
    // with the activity's picture) must be drawn, not empty grass below a roof a child taps.
    constexpr double kReacting = 184 - 120;
    for (int n = 1; n <= 4; ++n) {
        const Box drawn = drawnPart(button(n));
        // Height drawn within the reacting strip. If the drawing starts 4 above the picture's
        // bottom and reaches past 64, this is 60, and 48 is enough.
        const double drawnReacting = std::min(kReacting, drawn.top()) - drawn.bottom;
        EXPECT_GE(drawnReacting, 0.75 * kReacting) << button(n);
    }
}

TEST(Selection1, TheLowerNumberedButtonWinsWhereRectanglesOverlap) {
    // The shipped houses do not overlap: a giant stand-in for house 3 makes it overlap every
    // other button.
    namespace fs = std::filesystem;
    const fs::path assets = fs::path(testing::TempDir()) / "selection1_overlap_assets";
    // Links left from an earlier run would make create_symlink throw.
    fs::remove_all(assets);
    fs::create_directories(assets);
    for (const auto& entry : fs::directory_iterator(SP_ASSETS_DIR)) {
        const fs::path name = entry.path().filename();
        fs::create_symlink(name == "s1_btn_3.png" ? fs::path(SP_ASSETS_DIR) / "e_overlay.png"
                                                  : entry.path(),
                           assets / name);
    }
    const auto boxes = buttonBoxes();
    const auto run3 = runChooser("dump\n", assets.string());
    const Json& giant = nodeWithImage(run3.dump(), button(3))["box"];
    // Leaves out the dead strip at the top, so this is the part of the giant house that reacts.
    const Box house3{giant[0].num(), giant[1].num(), giant[2].num(), giant[3].num() - 120};

    for (int other : {1, 2, 4, 5}) {
        const Box& b = boxes[other - 1];
        // A point inside both reacting rectangles.
        const double x = std::clamp(b.cx(), house3.left + 1, house3.left + house3.width - 1);
        const double y = std::clamp(b.bottom + 1, house3.bottom + 1, house3.top() - 1);
        // Makes sure the point isn't in the other button's own dead strip, where house 3 would win
        // without any contest. The sheet has no such strip.
        ASSERT_LT(y, b.top() - (other < 5 ? 120 : 0)) << other;
        const auto run = runChooser(tap(x, y) + "wait 1.1\n", assets.string());
        // Buttons 1 and 2 win over house 3, and house 3 wins over 4 and 5.
        EXPECT_EQ(chosen(run, 0), std::min(other, 3)) << "house 3 against button " << other;
    }
}

TEST(Selection1, OnlyTheFirstChoiceCounts) {
    const auto boxes = buttonBoxes();
    // The later taps fall at 0.6 s, between the first tap and the scene change at 1.1 s. Sound has
    // to stay silent for them as well, because chosen() accepts a single click.
    const auto run = runChooser("wait 0.1\n" + tap(boxes[0].cx(), boxes[0].bottom + 10) +
                                "wait 0.5\n" + tap(boxes[1].cx(), boxes[1].bottom + 10) +
                                tap(boxes[4].cx(), boxes[4].bottom + 10) + "wait 2\n");
    EXPECT_EQ(chosen(run, 0.1), 1);
    EXPECT_TRUE(run.soundTimes("m_select_kitchen.mp3").empty());
    EXPECT_EQ(run.all("transition_end", "class", "Play1").size(), 1u);
}

TEST(Selection1, TheTableSettingStartsEmpty) {
    const auto boxes = buttonBoxes();
    // A stored 4 makes the reset visible. This command logs a store event too, so the reset is the
    // second write.
    const auto run = runChooser("set tool int 4\nwait 0.1\n" +
                                tap(boxes[3].cx(), boxes[3].bottom + 10) + "wait 2.1\n");
    EXPECT_EQ(chosen(run, 0.1), 4);
    const auto writes = run.all("store", "key", "tool");
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[1]["value"].num(), 0);
    EXPECT_EQ(writes[1]["t"].num(), 0.1) << "written before the fade";
    // One second of waiting and one of fading after the tap at 0.1 s.
    EXPECT_NEAR(run.all("transition_end", "class", "Play7").at(0)["t"].num(), 2.1, kFrame);
}

TEST(Selection1, BackKeyAfterAChoiceLandsOnHome) {
    const auto boxes = buttonBoxes();
    // All three presses come before the scene change at 1 s after the tap, the last about one
    // frame before it. The long wait afterwards would let a choice that was still pending go
    // through and show up as a second replace.
    for (double backAfter : {0.0, 0.5, 0.983}) {
        const auto run = runChooser("wait 0.1\n" + tap(boxes[0].cx(), boxes[0].bottom + 10) +
                                    "wait " + std::to_string(backAfter) + "\nback\nwait 3\ndump\n");
        const auto replaces = run.all("scene", "op", "replace");
        ASSERT_EQ(replaces.size(), 1u) << backAfter;
        EXPECT_EQ(replaces[0]["class"].str(), "Home") << backAfter;
        EXPECT_EQ(run.all("dump").at(0)["class"].str(), "Home") << backAfter;
        // Finding Home's picture in the dump shows that the scene was really built, beyond its
        // class name.
        EXPECT_NO_THROW(nodeWithImage(run.dump(), "h_chr.png")) << backAfter;
    }
}
