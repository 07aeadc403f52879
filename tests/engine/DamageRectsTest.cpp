/*
 * Checks which parts of the screen changedRects() wants redrawn between two frames. Frames answers
 * its questions from two plain lists of calls, addressed by index, and each table row gives both
 * lists with the rectangles expected. The second test makes more scattered changes than the limit
 * allows and measures what the merged rectangles cover.
 */
#include "runtime/Damage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>

namespace sp {
namespace {

/// A call as the tests draw it: what it draws (`look`), where, and whether a clip cutting it
/// changes its pixels.
struct Call {
    int look = 0;
    PixelRect bounds;
    bool clipSensitive = false;
};

class Frames final : public FramePair {
public:
    Frames(std::vector<Call> before, std::vector<Call> now)
        : m_before(std::move(before)), m_now(std::move(now)) {}
    std::size_t beforeCount() const override { return m_before.size(); }
    std::size_t nowCount() const override { return m_now.size(); }
    bool same(std::size_t before, std::size_t now) const override {
        // A call that moved does not count as the same, so both its old and its new bounds become
        // damage.
        return m_before[before].look == m_now[now].look &&
               m_before[before].bounds == m_now[now].bounds;
    }
    PixelRect beforeBounds(std::size_t before) const override { return m_before[before].bounds; }
    PixelRect nowBounds(std::size_t now) const override { return m_now[now].bounds; }
    bool clipChangesPixels(std::size_t now) const override { return m_now[now].clipSensitive; }

private:
    std::vector<Call> m_before, m_now;
};

// The order of the returned rectangles is left open, so both sides are sorted before they are
// compared.
std::vector<PixelRect> sorted(std::vector<PixelRect> rects) {
    std::sort(rects.begin(), rects.end(), [](const PixelRect& a, const PixelRect& b) {
        return std::tie(a.x, a.y, a.w, a.h) < std::tie(b.x, b.y, b.w, b.h);
    });
    return rects;
}

constexpr PixelRect kScreen{0, 0, 1000, 1000};
const Call kBackground{1, kScreen};
const Call kBird{2, {10, 10, 20, 20}};
const Call kCloud{3, {500, 500, 40, 40}};
const Call kSun{4, {900, 50, 30, 30}};

// A damage without a value means a full redraw, unlike an empty list, which means nothing to
// redraw.
struct Case {
    std::string name;
    std::vector<Call> before, now;
    std::optional<std::vector<PixelRect>> damage;
};

TEST(DamageRectsTest, FindsWhatChangedBetweenTwoFrames) {
    // The square at x 990, y -5 keeps 10 of its 20 columns and 15 of its 20 rows. The squares at x
    // 100 and 112 are 2 apart and join to a width of 22. The bird's new place, y 390 to 410, cuts
    // into the clip-sensitive call that starts at y 400, so the two become one rectangle from y
    // 390 to 600.
    const Case cases[] = {
        {"nothing changed", {kBackground, kBird, kCloud}, {kBackground, kBird, kCloud}, {{}}},
        {"moved: old and new place",
         {kBackground, kBird, kCloud},
         {kBackground, {2, {300, 10, 20, 20}}, kCloud},
         {{{10, 10, 20, 20}, {300, 10, 20, 20}}}},
        {"added among others: only its place",
         {kBackground, kBird, kCloud, kSun},
         {kBackground, kBird, {5, {700, 700, 10, 10}}, kCloud, kSun},
         {{{700, 700, 10, 10}}}},
        {"gone: its old place",
         {kBackground, kBird, kCloud, kSun},
         {kBackground, kBird, kSun},
         {{{500, 500, 40, 40}}}},
        {"off screen: clipped to it",
         {kBackground},
         {kBackground, {6, {990, -5, 20, 20}}},
         {{{990, 0, 10, 15}}}},
        {"close changes merged into one",
         {kBackground, {7, {100, 100, 10, 10}}},
         {kBackground, {7, {112, 100, 10, 10}}},
         {{{100, 100, 22, 10}}}},
        {"cut clip-sensitive call taken in whole",
         {kBackground, {8, {0, 400, 400, 200}, true}, kBird},
         {kBackground, {8, {0, 400, 400, 200}, true}, {2, {10, 390, 20, 20}}},
         {{{10, 10, 20, 20}, {0, 390, 400, 210}}}},
        {"most of the screen: full redraw", {kBackground}, {{9, kScreen}}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto damage = changedRects(Frames(c.before, c.now), kScreen);
        ASSERT_EQ(damage.has_value(), c.damage.has_value());
        if (damage) {
            EXPECT_EQ(sorted(*damage), sorted(*c.damage));
        }
    }
}

TEST(DamageRectsTest, MergesFarChangesDownToTheMostAllowed) {
    std::vector<Call> before{kBackground}, now{kBackground};
    for (int n = 0; n < 10; ++n) {
        // Looks 10 to 19 differ from the background's 1, and the squares lie along the diagonal
        // from 0,0 to 900,900.
        now.push_back({10 + n, {n * 100, n * 100, 10, 10}});
    }
    const DamageLimits limits;
    const auto damage = changedRects(Frames(before, now), kScreen, limits);
    ASSERT_TRUE(damage.has_value());
    EXPECT_EQ(damage->size(), limits.maxRects);
    long long covered = 0;
    for (const Call& call : now) {
        for (const PixelRect& r : *damage) {
            if (const auto inside = intersection(call.bounds, r)) {
                // The background meets every rectangle and would swamp the sum, so it counts as 0.
                // A change lying in two rectangles would add its 100 pixels twice.
                covered += call.look == kBackground.look ? 0 : inside->area();
            }
        }
    }
    EXPECT_EQ(covered, 10 * 100) << "every change redrawn, each once";
}

} // namespace
} // namespace sp
