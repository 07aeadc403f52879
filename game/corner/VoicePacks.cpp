#include "corner/VoicePacks.h"

#include <array>

namespace sugarplum {

// The table is static, so the returned span stays valid after the call.
std::span<const VoicePack> voicePacks() {
    static constexpr std::array kPacks{VoicePack{"English", ""}};
    return kPacks;
}

} // namespace sugarplum
