#include "shell/SceneRules.h"

#include <array>

namespace sugarplum {

namespace {
// Where the done button (978, 540) takes the home button's place: to its left, or, where the
// coin store's close button stands there, below it.
constexpr sp::Vec2 kBesideDoneButton{818, 560};
constexpr sp::Vec2 kBelowDoneButton{978, 390};

constexpr std::array kRules{
    SceneRules{"Selection1", "cacheSlot2", false, false, kHomeButtonPlace},
    SceneRules{"Play1", "cacheSlot3", true, true, std::nullopt},
    SceneRules{"Play2", "", false, true, kHomeButtonPlace},
    SceneRules{"Play3", "cacheSlot3", true, true, kBesideDoneButton},
    SceneRules{"Play4", "cacheSlot3", true, true, kBesideDoneButton},
    SceneRules{"Play5", "cacheSlot3", true, true, kBesideDoneButton},
    SceneRules{"Play6", "cacheSlot3", true, true, kBelowDoneButton},
    SceneRules{"Play7", "", true, true, kHomeButtonPlace},
    SceneRules{"Play8", "cacheSlot3", true, false, kBesideDoneButton},
    SceneRules{"Play9", "", false, true, std::nullopt},
    SceneRules{"Corner", "", false, true, kHomeButtonPlace},
};
constexpr SceneRules kNone{"", "", false, false, std::nullopt};
} // namespace

std::span<const SceneRules> sceneRules() {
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
