#include "shell/SceneRules.h"

#include <array>

namespace sugarplum {

namespace {
constexpr std::array kRules{
    SceneRules{"Selection1", "cacheSlot2", false, false},
    SceneRules{"Play1", "cacheSlot3", true, true},
    SceneRules{"Play2", "", false, true},
    SceneRules{"Play3", "cacheSlot3", true, true},
    SceneRules{"Play4", "cacheSlot3", true, true},
    SceneRules{"Play5", "cacheSlot3", true, true},
    SceneRules{"Play6", "cacheSlot3", true, true},
    SceneRules{"Play7", "", true, true},
    SceneRules{"Play8", "cacheSlot3", true, false},
    SceneRules{"Play9", "", false, true},
};
constexpr SceneRules kNone{"", "", false, false};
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
