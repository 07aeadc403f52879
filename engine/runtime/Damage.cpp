/*
 * Works out which parts of the screen must be redrawn by lining up the ordered calls of two
 * frames. Calls without a partner give their bounds, clipped to the screen, and mergeRects joins
 * these into a few rectangles, again after each pass that enlarges one. An empty list means no
 * visible change, while no list at all asks for a full redraw.
 */
#include "runtime/Damage.h"

#include <algorithm>

namespace sp {

std::optional<PixelRect> intersection(const PixelRect& a, const PixelRect& b) {
    if (a.empty() || b.empty()) {
        return std::nullopt;
    }
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    // Right and bottom edges are exclusive, so rectangles that only touch share nothing: x 0 width
    // 10 and x 10 width 5 give x0 = x1 = 10.
    if (x1 <= x0 || y1 <= y0) {
        return std::nullopt;
    }
    return PixelRect{x0, y0, x1 - x0, y1 - y0};
}

PixelRect unite(const PixelRect& a, const PixelRect& b) {
    // An empty rectangle still has a position, which would stretch the box if it were counted.
    if (a.empty()) {
        return b;
    }
    if (b.empty()) {
        return a;
    }
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

void mergeRects(std::vector<PixelRect>& rects, const DamageLimits& limits) {
    // Each pass below compares every pair and removes one rectangle, so long lists cost too much.
    // This shortcut ignores mergeWaste.
    if (rects.size() > 64) {
        // Too many to pair up: one box around them all.
        PixelRect box = rects.front();
        for (const PixelRect& r : rects) {
            box = unite(box, r);
        }
        rects.assign(1, box);
    }
    while (rects.size() > 1) {
        std::size_t bestA = 0, bestB = 1;
        long long bestWaste = -1;
        bool found = false;
        for (std::size_t a = 0; a < rects.size(); ++a) {
            for (std::size_t b = a + 1; b < rects.size(); ++b) {
                // Pixels the joint box redraws needlessly. Two 10x10 squares 10 apart give 300 -
                // 200 = 100; overlapping by 5 they give 150 - 200 = -50. As waste can be negative,
                // `found` marks the first pair, not a special value.
                const long long waste =
                    unite(rects[a], rects[b]).area() - rects[a].area() - rects[b].area();
                if (!found || waste < bestWaste) {
                    bestWaste = waste;
                    bestA = a;
                    bestB = b;
                    found = true;
                }
            }
        }
        // Both conditions must hold to stop: above maxRects the cheapest pair is joined whatever
        // it wastes.
        if (bestWaste > limits.mergeWaste && rects.size() <= limits.maxRects) {
            return;
        }
        // bestA is below bestB, so the erase does not shift the joined rectangle.
        rects[bestA] = unite(rects[bestA], rects[bestB]);
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bestB));
    }
}

std::optional<std::vector<PixelRect>> changedRects(const FramePair& frames, const PixelRect& screen,
                                                   const DamageLimits& limits) {
    std::vector<PixelRect> rects;
    auto changed = [&](const PixelRect& bounds) {
        if (const auto visible = intersection(bounds, screen)) {
            rects.push_back(*visible);
        }
    };
    auto gone = [&](std::size_t i) { changed(frames.beforeBounds(i)); };
    auto added = [&](std::size_t j) { changed(frames.nowBounds(j)); };
    // Calls both frames make, in the same order, draw the same pixels wherever no other call
    // differs; the rest are the damage. A call added or gone is skipped over by looking ahead.
    const std::size_t oldCount = frames.beforeCount(), freshCount = frames.nowCount();
    std::size_t i = 0, j = 0;
    while (i < oldCount && j < freshCount) {
        if (frames.same(i, j)) {
            ++i;
            ++j;
            continue;
        }
        // Zero means no match within lookAhead. With old A B C and new A X B C, B meets X,
        // skipFresh becomes 1, X alone is damage and B and C pair up again.
        std::size_t skipFresh = 0, skipOld = 0;
        for (std::size_t k = 1; k <= limits.lookAhead && j + k < freshCount; ++k) {
            if (frames.same(i, j + k)) {
                skipFresh = k;
                break;
            }
        }
        for (std::size_t k = 1; k <= limits.lookAhead && i + k < oldCount; ++k) {
            if (frames.same(i + k, j)) {
                skipOld = k;
                break;
            }
        }
        // The nearer match wins, and a tie skips new calls. Old A B against new B A adds B, pairs
        // A, then leaves the old B as gone, so both places of B are redrawn.
        if (skipFresh && (!skipOld || skipFresh <= skipOld)) {
            for (; skipFresh > 0; --skipFresh) {
                added(j++);
            }
        } else if (skipOld) {
            for (; skipOld > 0; --skipOld) {
                gone(i++);
            }
        } else {
            // No match on either side counts as a replacement: both places are damaged, and both
            // indexes move on.
            gone(i++);
            added(j++);
        }
    }
    for (; i < oldCount; ++i) {
        gone(i);
    }
    for (; j < freshCount; ++j) {
        added(j);
    }
    mergeRects(rects, limits);
    // A call whose pixels depend on where a clip cuts it (a stretched copy sampled from the
    // clipped start, say): a rectangle touching one takes it in whole, so what is drawn of it
    // is what a full redraw draws.
    for (bool grown = true; grown;) {
        // An enlarged rectangle may now cut a call checked earlier, so passes repeat until none
        // grows. Growth stays within the screen, which ends the loop.
        grown = false;
        for (std::size_t n = 0; n < freshCount; ++n) {
            if (!frames.clipChangesPixels(n)) {
                continue;
            }
            const auto visible = intersection(frames.nowBounds(n), screen);
            if (!visible) {
                continue;
            }
            for (PixelRect& r : rects) {
                const auto inside = intersection(*visible, r);
                // A call at 0,0 sized 100x50 and a rectangle at 90,0 sized 20x20 share only 10x20,
                // so the rectangle becomes 0,0 sized 110x50.
                if (inside && *inside != *visible) {
                    r = unite(r, *visible);
                    grown = true;
                }
            }
        }
        if (grown) {
            mergeRects(rects, limits);
        }
    }
    // Rectangles may still overlap, as a long thin cross does when its box wastes too much; the
    // shared pixels count twice.
    long long total = 0;
    for (const PixelRect& r : rects) {
        total += r.area();
    }
    if (static_cast<double>(total) > limits.fullShare * static_cast<double>(screen.area())) {
        return std::nullopt;
    }
    return rects;
}

} // namespace sp
