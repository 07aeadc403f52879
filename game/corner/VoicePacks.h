#pragma once

#include <span>
#include <string_view>

namespace sugarplum {

/// A set of voice lines the game ships, in one language.
struct VoicePack {
    /// As the corner shows it, in its own language ("English").
    std::string_view name;
    /// The folder of the assets directory its lines come from; empty for the lines at the top.
    std::string_view folder;
};

/// Every voice pack, the English lines first; the corner's language row chooses among them and
/// keeps the index under keys::kLanguage. A new pack is one more entry here.
std::span<const VoicePack> voicePacks();

} // namespace sugarplum
