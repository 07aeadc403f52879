#pragma once

#include <string>
#include <string_view>

namespace sp {

/// The link a desktop or a browser can open for `url`: a store app link
/// ("market://details?id=X"), which neither handles, becomes the store's web page for the app.
inline std::string webLinkFor(const std::string& url) {
    static constexpr std::string_view kMarket = "market://details?";
    if (url.starts_with(kMarket)) {
        return "https://play.google.com/store/apps/details?" + url.substr(kMarket.size());
    }
    return url;
}

} // namespace sp
