/*
 * Keeps one constant row per scene class, pairing its createScene factory with its message,
 * back-key behaviour and home button place. sceneTable hands out the rows as a whole, while
 * rulesFor finds one by class name and falls back to a neutral row. Both give access to static
 * data, so the results stay valid while the program runs.
 */
#include "shell/SceneTable.h"

#include "activities/burger/Play4.h"
#include "activities/cake/Play5.h"
#include "activities/candle/Play8.h"
#include "activities/dressup/Play6.h"
#include "activities/mice/Play1.h"
#include "activities/soup/Play3.h"
#include "activities/stickers/Play9.h"
#include "activities/table/Play7.h"
#include "menus/chooser/Selection1.h"
#include "menus/kitchen/Play2.h"

#include <array>

namespace sugarplum {

namespace {
// Where the done button (978, 540) takes the home button's place: to its left, or, where the
// coin store's close button stands there, below it.
constexpr sp::Vec2 kBesideDoneButton{818, 560};
// Same x as the done button and 150 lower (540 - 390), since y grows upwards.
constexpr sp::Vec2 kBelowDoneButton{978, 390};

constexpr std::array kRules{
    SceneRules{"Selection1", "cacheSlot2", false, false, &Selection1::createScene,
               kHomeButtonPlace},
    SceneRules{"Play1", "cacheSlot3", true, true, &Play1::createScene, std::nullopt},
    SceneRules{"Play2", "", false, true, &Play2::createScene, kHomeButtonPlace},
    SceneRules{"Play3", "cacheSlot3", true, true, &Play3::createScene, kBesideDoneButton},
    SceneRules{"Play4", "cacheSlot3", true, true, &Play4::createScene, kBesideDoneButton},
    SceneRules{"Play5", "cacheSlot3", true, true, &Play5::createScene, kBesideDoneButton},
    SceneRules{"Play6", "cacheSlot3", true, true, &Play6::createScene, kBelowDoneButton},
    SceneRules{"Play7", "", true, true, &Play7::createScene, kHomeButtonPlace},
    SceneRules{"Play8", "cacheSlot3", true, false, &Play8::createScene, kBesideDoneButton},
    SceneRules{"Play9", "", false, true, &Play9::createScene, std::nullopt},
};
// The factory is null here, so a caller must test it before calling it.
constexpr SceneRules kNone{"", "", false, false, nullptr, std::nullopt};
} // namespace

std::span<const SceneRules> sceneTable() {
    return kRules;
}

const SceneRules& rulesFor(std::string_view className) {
    // The row must be bound by reference: a copy would be gone once returned. Matching is exact,
    // so "play1" misses "Play1" and ends at kNone.
    for (const SceneRules& r : kRules) {
        if (r.className == className) {
            return r;
        }
    }
    return kNone;
}

} // namespace sugarplum
