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
constexpr std::array kRules{
    SceneRules{"Selection1", "cacheSlot2", false, false, &Selection1::createScene},
    SceneRules{"Play1", "cacheSlot3", true, true, &Play1::createScene},
    SceneRules{"Play2", "", false, true, &Play2::createScene},
    SceneRules{"Play3", "cacheSlot3", true, true, &Play3::createScene},
    SceneRules{"Play4", "cacheSlot3", true, true, &Play4::createScene},
    SceneRules{"Play5", "cacheSlot3", true, true, &Play5::createScene},
    SceneRules{"Play6", "cacheSlot3", true, true, &Play6::createScene},
    SceneRules{"Play7", "", true, true, &Play7::createScene},
    SceneRules{"Play8", "cacheSlot3", true, false, &Play8::createScene},
    SceneRules{"Play9", "", false, true, &Play9::createScene},
};
constexpr SceneRules kNone{"", "", false, false, nullptr};
} // namespace

std::span<const SceneRules> sceneTable() {
    return kRules;
}

const SceneRules& rulesFor(std::string_view className) {
    for (const SceneRules& r : kRules) {
        if (r.className == className) {
            return r;
        }
    }
    return kNone;
}

} // namespace sugarplum
