#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace sp {
class Engine;
}

namespace sugarplum {

/// Every language the game may speak, in the order of the stored choice (see keys::kLanguage):
/// English, then the languages a pack may be made for. Only append: the stored number is an
/// index into it.
inline constexpr std::array<std::string_view, 8> kLanguages = {"en", "es", "fr", "de",
                                                               "it", "pt", "nl", "pl"};

/// The language the game speaks: the grown-ups' choice if one is kept, else the system's, if the
/// game has a pack for it, else English.
std::string currentLanguage(sp::Engine& engine);
/// Makes the game speak `currentLanguage` from the next file it loads on. Called at launch.
void applyLanguage(sp::Engine& engine);
/// The grown-ups' choice: keeps `code` (one of `installedLanguages`; empty: follow the
/// system again) and applies it. False, changing nothing, for a code the game has no pack for.
bool chooseLanguage(sp::Engine& engine, std::string_view code);
/// English and every language whose pack is among the assets (a folder "lang/<code>").
std::vector<std::string> installedLanguages(const sp::Engine& engine);

} // namespace sugarplum
