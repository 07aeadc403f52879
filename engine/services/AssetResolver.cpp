/*
 * Checks a name purely as text, without looking at the disk, before joining it to the directory.
 */
#include "services/AssetResolver.h"

#include "base/Log.h"

#include <filesystem>

namespace sp {

std::optional<std::string> AssetResolver::resolve(const std::string& name) const {
    const std::filesystem::path relative(name);
    bool safe = !name.empty() && relative.is_relative() && !relative.has_root_name() &&
                name.find('\0') == std::string::npos;
    for (const auto& part : relative) {
        // Whole components are compared, so "a..b.png" passes while "a/../b.png" is refused
        // although it would stay inside.
        safe = safe && part != "..";
    }
    if (!safe) {
        m_log.log(LogPriority::Error, "assets",
                  "refused asset name outside the assets directory: \"" + name + "\"");
        return std::nullopt;
    }
    return (std::filesystem::path(m_dir) / relative).string();
}

} // namespace sp
