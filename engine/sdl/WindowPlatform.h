#pragma once

#include "sdl/StderrLog.h"
#include "services/Platform.h"
#include "services/UniformRandom.h"

#include <cstdint>
#include <optional>
#include <string>

namespace sp::sdl {

/// The platform as the desktop window plays it: log lines on standard error, links through
/// the desktop's URL handler, nothing to start for ads, messages only logged.
class WindowPlatform final : public Platform {
public:
    explicit WindowPlatform(std::uint32_t seed) : m_random(seed) {}

    void log(LogPriority priority, std::string_view tag, std::string_view text) override;
    void openUrl(const std::string& url) override;
    void startAdsClient() override {}
    void sendMessage(const std::string& text) override;
    void endApplication(int status) override;
    int randomInt() override { return m_random.next(); }

    /// The status the game ended with, once it has.
    std::optional<int> exitStatus() const { return m_exitStatus; }

    /// The link a desktop can open for `url`: a store app link ("market://details?id=X"), which
    /// no desktop handles, becomes the store's web page for the same app.
    static std::string desktopUrl(const std::string& url);

private:
    StderrLog m_stderr;
    UniformRandom m_random;
    std::optional<int> m_exitStatus;
};

} // namespace sp::sdl
