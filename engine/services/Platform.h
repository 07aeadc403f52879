#pragma once

#include "base/Log.h"

#include <string>

namespace sp {

/// The world outside the game: links, the ads client, messages to the platform side, the end
/// of the application, randomness and the log.
class Platform : public Logger {
public:
    /// Hands a link to the platform (desktop: its URL handler, never a shell).
    virtual void openUrl(const std::string& url) = 0;
    /// Starts the ads service client; the desktop has nothing to start.
    virtual void startAdsClient() = 0;
    /// A text message to the platform side; every message is reported, also those without effect.
    virtual void sendMessage(const std::string& text) = 0;
    /// Ends the application with `status`.
    virtual void endApplication(int status) = 0;
    /// A uniform non-negative random integer.
    virtual int randomInt() = 0;
    /// Asks for a rewarded video. True when the platform shows one: its outcome reaches the
    /// running scene later, once, as a platform result (a map whose "test_response" is
    /// "video_watched" when it was watched to the end). False when it shows none (nothing is
    /// reported then).
    virtual bool showRewardedVideo() { return false; }
    /// The language the system or the browser is set to, as it names it ("es_ES.UTF-8",
    /// "pt-BR"); empty when it says none.
    virtual std::string systemLocale() const { return {}; }
};

} // namespace sp
