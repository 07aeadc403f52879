/*
 * Works out which language the game speaks from a stored choice, the system's locale and the
 * language folders present. The store holds a position in kLanguages counted from 1, with 0 for
 * following the system, so reordering that list changes what saved choices mean. chooseLanguage()
 * writes the choice and applyLanguage() reads it back through currentLanguage().
 */
#include "shell/Language.h"

#include "runtime/Engine.h"
#include "services/Platform.h"
#include "services/SettingsStore.h"
#include "shell/SettingsKeys.h"

#include <algorithm>
#include <filesystem>

namespace sugarplum {

namespace {

bool installed(const sp::Engine& engine, std::string_view code) {
    if (code == "en") {
        return true;
    }
    if (std::find(kLanguages.begin(), kLanguages.end(), code) == kLanguages.end()) {
        return false;
    }
    std::error_code error;
    // With the error_code overload a failed lookup reads as not installed instead of throwing.
    return std::filesystem::is_directory(
        std::filesystem::path(engine.assets().directory()) / "lang" / std::string(code), error);
}

} // namespace

std::vector<std::string> installedLanguages(const sp::Engine& engine) {
    std::vector<std::string> codes;
    for (std::string_view code : kLanguages) {
        if (installed(engine, code)) {
            codes.emplace_back(code);
        }
    }
    return codes;
}

std::string currentLanguage(sp::Engine& engine) {
    const int chosen = engine.store().getInt(keys::kLanguage, 0);
    // A number out of range, or a language whose folder has gone, falls through to the system's
    // language, then to English.
    if (chosen >= 1 && chosen <= static_cast<int>(kLanguages.size()) &&
        installed(engine, kLanguages[static_cast<std::size_t>(chosen - 1)])) {
        return std::string(kLanguages[static_cast<std::size_t>(chosen - 1)]);
    }
    const std::string system = sp::languageCodeOf(engine.platform().systemLocale());
    return installed(engine, system) ? system : "en";
}

void applyLanguage(sp::Engine& engine) {
    const std::string code = currentLanguage(engine);
    engine.setLanguage(code);
    engine.log().log(sp::LogPriority::Debug, "language", "speaking " + code);
}

bool chooseLanguage(sp::Engine& engine, std::string_view code) {
    int chosen = 0;
    if (!code.empty()) {
        const auto it = std::find(kLanguages.begin(), kLanguages.end(), code);
        if (it == kLanguages.end() || !installed(engine, code)) {
            return false;
        }
        // The third entry, index 2, is stored as 3.
        chosen = static_cast<int>(it - kLanguages.begin()) + 1;
    }
    engine.store().setInt(keys::kLanguage, chosen);
    applyLanguage(engine);
    return true;
}

} // namespace sugarplum
