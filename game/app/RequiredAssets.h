#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace sugarplum {

/// The files of `assetsDir` that every scene needs and that are missing there, so a wrong or
/// empty directory stops the game at once rather than running it on placeholders.
std::vector<std::string> missingRequiredAssets(const std::filesystem::path& assetsDir);

} // namespace sugarplum
