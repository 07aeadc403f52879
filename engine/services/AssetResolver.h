#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sp {

class Logger;

/// Turns asset names into paths inside the assets directory, and nowhere else. A language other
/// than English has its own files under "lang/<code>/" with the English names; a name is looked
/// for there first, and the English file serves where the language has none.
class AssetResolver {
public:
    AssetResolver(std::string assetsDir, Logger& log) : m_dir(std::move(assetsDir)), m_log(log) {}

    /// The path of `name`, or nothing (logged) for a name that would leave the directory:
    /// empty, absolute, or with a ".." component.
    std::optional<std::string> resolve(const std::string& name) const;
    const std::string& directory() const { return m_dir; }

    /// The language whose files come first: a code from `languageCodeOf`; empty or "en" is
    /// English alone.
    void setLanguage(std::string code) { m_language = std::move(code); }
    const std::string& language() const { return m_language; }

private:
    std::string m_dir;
    Logger& m_log;
    std::string m_language;
};

/// The language code ("en", "es", "pt") of a locale as systems and browsers name it ("es_ES.UTF-8",
/// "pt-BR", "de"), in lower case; empty for anything else ("C", "POSIX", "", "../x"), so that a
/// code is always safe as a folder name.
std::string languageCodeOf(std::string_view locale);

} // namespace sp
