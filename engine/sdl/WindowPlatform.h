#pragma once

#include "sdl/StderrLog.h"
#include "services/Platform.h"
#include "services/UniformRandom.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace sp {
class EventLog;
}

namespace sp::sdl {

/// The platform as the desktop window plays it: log lines on standard error, links through
/// the desktop's URL handler (after a grown-up's gate, when gated), nothing to start for ads,
/// messages only logged.
class WindowPlatform final : public Platform {
public:
    using LinkOpener = std::function<void(const std::string& link)>;

    /// Log lines below `least` are left out.
    explicit WindowPlatform(std::uint32_t seed, LogPriority least = LogPriority::Info)
        : m_stderr(least), m_random(seed) {}

    void log(LogPriority priority, std::string_view tag, std::string_view text) override;
    /// Gated: the link waits for `takeAskedLink`; otherwise it opens at once.
    void openUrl(const std::string& url) override;
    void startAdsClient() override;
    void sendMessage(const std::string& text) override;
    void endApplication(int status) override;
    int randomInt() override { return m_random.next(); }
    /// The one given by `setLocale`, or the desktop's first preferred locale.
    std::string systemLocale() const override;
    void setLocale(std::string locale) { m_locale = std::move(locale); }

    /// The status the game ended with, once it has.
    std::optional<int> exitStatus() const { return m_exitStatus; }

    /// Whether a link the game asks for waits for a grown-up instead of opening at once.
    void setGated(bool gated) { m_gated = gated; }
    /// The link the game last asked for while gated, once; nothing when none waits.
    std::optional<std::string> takeAskedLink();
    /// Opens `url` now, through the opener.
    void openNow(const std::string& url);
    /// What opens links in place of the desktop's URL handler (tests).
    void setOpener(LinkOpener opener) { m_opener = std::move(opener); }
    /// The game's links, messages and ads client start also become the script runner's events
    /// on `events` (null: none), so a window session can be set beside its replay.
    void setEvents(EventLog* events) { m_events = events; }

    /// The link a desktop can open for `url`: a store app link ("market://details?id=X"), which
    /// no desktop handles, becomes the store's web page for the same app.
    static std::string desktopUrl(const std::string& url);

private:
    StderrLog m_stderr;
    UniformRandom m_random;
    std::optional<int> m_exitStatus;
    bool m_gated = false;
    std::string m_locale;
    std::optional<std::string> m_asked;
    LinkOpener m_opener;
    EventLog* m_events = nullptr;
};

} // namespace sp::sdl
