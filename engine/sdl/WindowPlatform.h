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
class GrownUps;
class RewardShowHost;
} // namespace sp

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
    /// Gated: the link opens once a grown-up has answered the gate; otherwise at once.
    void openUrl(const std::string& url) override;
    void startAdsClient() override;
    void sendMessage(const std::string& text) override;
    void endApplication(int status) override;
    int randomInt() override { return m_random.next(); }
    /// A reward show of the game's own, when one is set.
    bool showRewardedVideo() override;
    /// What shows the rewarded videos (null: none, the scene goes on without).
    void setRewardShows(RewardShowHost* shows) { m_rewardShows = shows; }
    /// The one given by `setLocale`, or the desktop's first preferred locale.
    std::string systemLocale() const override;
    void setLocale(std::string locale) { m_locale = std::move(locale); }

    /// The status the game ended with, once it has.
    std::optional<int> exitStatus() const { return m_exitStatus; }

    /// Links the game asks for wait for a grown-up through `grownUps` (null: they open at once).
    void setGate(GrownUps* grownUps) { m_grownUps = grownUps; }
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
    GrownUps* m_grownUps = nullptr;
    RewardShowHost* m_rewardShows = nullptr;
    std::string m_locale;
    LinkOpener m_opener;
    EventLog* m_events = nullptr;
};

} // namespace sp::sdl
