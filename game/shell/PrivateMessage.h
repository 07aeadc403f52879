#pragma once

#include <string>
#include <string_view>

namespace sp {
class Engine;
}

namespace sugarplum {

/// Package ids of the store links.
inline constexpr std::string_view kOwnPackageId = "com.tovimo.sugarplumcook";
inline constexpr std::string_view kDeveloperId = "tovistudio";
inline constexpr std::string_view kPromotion1PackageId = "com.tovimoplay.roomsparkle";
inline constexpr std::string_view kPromotion2PackageId = kOwnPackageId;
inline constexpr std::string_view kPromotion3PackageId = "com.tovimoplay.bubblewheels";
inline constexpr std::string_view kPromotion4PackageId = "com.tovimo.heelcrafter";

/// The store application's details page of a package.
std::string marketLink(std::string_view packageId);
/// The store's web page of a developer.
std::string developerLink(std::string_view developerId);
/// The store's web page of a package.
std::string detailsLink(std::string_view packageId);

/// A text message to the platform side. "rateUs", "moreGames" and "icon1" to "icon4" open
/// store pages; every other message (the advertising ones among them) has no effect here.
/// Matching is exact and case-sensitive.
void privateMessage(sp::Engine& engine, const std::string& message);

/// Screen-reporting hook; reports nowhere.
void logScreen(const std::string& screenName);

} // namespace sugarplum
