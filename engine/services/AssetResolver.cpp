/*
 * Maps an asset name to a path under the assets directory, and a locale to the code that
 * `setLanguage` takes. The name is checked piece by piece before any path is built from it, so the
 * language folder and the English fallback get the same checked name.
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
        safe = safe && part != "..";
    }
    if (!safe) {
        m_log.log(LogPriority::Error, "assets",
                  "refused asset name outside the assets directory: \"" + name + "\"");
        return std::nullopt;
    }
    if (!m_language.empty() && m_language != "en") {
        const std::filesystem::path own =
            std::filesystem::path(m_dir) / "lang" / m_language / relative;
        // With an error code a failed lookup counts as no file instead of throwing, and the
        // English path serves.
        std::error_code error;
        if (std::filesystem::is_regular_file(own, error)) {
            return own.string();
        }
    }
    return (std::filesystem::path(m_dir) / relative).string();
}

std::string languageCodeOf(std::string_view locale) {
    std::string code;
    for (char c : locale) {
        if (c == '_' || c == '-' || c == '.' || c == '@') {
            break;
        }
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
            return {};
        }
        code += static_cast<char>(c | 0x20);
    }
    // "es_ES.UTF-8" stops at '_' and gives "es"; "POSIX" is five letters long and gives nothing.
    return code.size() == 2 || code.size() == 3 ? code : std::string();
}

} // namespace sp
