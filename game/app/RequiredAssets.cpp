#include "app/RequiredAssets.h"

namespace sugarplum {

namespace {
// The first scene, the shared clicks and coin counter, and the fonts of every label.
constexpr const char* kRequired[] = {
    "Splash.png", "h_bg.jpg",        "m_click.mp3",      "m_menuClick.mp3",
    "c_coin.png", "c_coin_menu.png", "f_MarkerFelt.ttf", "f_DalelandsUncialCondensed.otf",
};
} // namespace

std::vector<std::string> missingRequiredAssets(const std::filesystem::path& assetsDir) {
    std::vector<std::string> missing;
    for (const char* name : kRequired) {
        std::error_code error;
        if (!std::filesystem::is_regular_file(assetsDir / name, error)) {
            missing.emplace_back(name);
        }
    }
    return missing;
}

} // namespace sugarplum
