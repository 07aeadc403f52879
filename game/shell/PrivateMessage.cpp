#include "shell/PrivateMessage.h"

#include "runtime/Engine.h"
#include "services/Platform.h"

#include <array>

namespace sugarplum {

// The ids are appended as they are: they are fixed texts of our own, never outside input.
std::string marketLink(std::string_view packageId) {
    return "market://details?id=" + std::string(packageId);
}

std::string developerLink(std::string_view developerId) {
    return "https://play.google.com/store/apps/dev?id=" + std::string(developerId);
}

std::string detailsLink(std::string_view packageId) {
    return "https://play.google.com/store/apps/details?id=" + std::string(packageId);
}

void privateMessage(sp::Engine& engine, const std::string& message) {
    sp::Platform& platform = engine.platform();
    platform.sendMessage(message);
    static constexpr std::array kPromotions{kPromotion1PackageId, kPromotion2PackageId,
                                            kPromotion3PackageId, kPromotion4PackageId};
    if (message == "rateUs") {
        // A desktop has no handler for the market scheme; its platform opens the same
        // package's web details page instead.
        platform.openUrl(marketLink(kOwnPackageId));
    } else if (message == "moreGames") {
        platform.openUrl(developerLink(kDeveloperId));
    } else if (message == "Vibrate") {
        // Nothing to shake on a desktop.
    } else {
        for (std::size_t i = 0; i < kPromotions.size(); ++i) {
            if (message == "icon" + std::to_string(i + 1)) {
                platform.openUrl(detailsLink(kPromotions[i]));
            }
        }
    }
}

void logScreen(const std::string&) {}

} // namespace sugarplum
