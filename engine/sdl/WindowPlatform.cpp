/*
 * Carries out the game's requests to the platform on a desktop. A link goes from openUrl, through
 * the grown-ups' gate when one is set, to openNow, which rewrites it for the desktop and hands it
 * to the set opener or to SDL. Requests that have an event are emitted before they are acted on.
 */
#include "sdl/WindowPlatform.h"

#include "events/EventLog.h"
#include "gate/GrownUps.h"
#include "reward/RewardShowHost.h"

#include <SDL.h>

#include <utility>

namespace sp::sdl {

void WindowPlatform::log(LogPriority priority, std::string_view tag, std::string_view text) {
    m_stderr.log(priority, tag, text);
}

std::string WindowPlatform::desktopUrl(const std::string& url) {
    static constexpr std::string_view kMarket = "market://details?";
    if (url.starts_with(kMarket)) {
        // The prefix includes the question mark, so the whole query is carried over: "id=X&hl=en"
        // stays as it is.
        return "https://play.google.com/store/apps/details?" + url.substr(kMarket.size());
    }
    return url;
}

void WindowPlatform::openUrl(const std::string& url) {
    // Emitted with the game's own link, before the gate: it tells what was asked for, even if
    // nothing opens.
    if (m_events) {
        m_events->emit("url", JsonFields().str("url", url));
    }
    if (m_grownUps) {
        // The link is captured by value, as the answer may come after this call has returned and
        // the caller's string is gone.
        m_grownUps->ask([this, url] { openNow(url); });
        return;
    }
    openNow(url);
}

void WindowPlatform::openNow(const std::string& url) {
    const std::string link = desktopUrl(url);
    log(LogPriority::Info, "platform", "opening " + link);
    if (m_opener) {
        m_opener(link);
        return;
    }
    // SDL hands the link to the desktop's handler directly; no shell ever sees it.
    if (SDL_OpenURL(link.c_str()) != 0) {
        log(LogPriority::Warn, "platform",
            "cannot open " + link + ": " + std::string(SDL_GetError()));
    }
}

std::string WindowPlatform::systemLocale() const {
    if (!m_locale.empty()) {
        return m_locale;
    }
    std::string found;
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        // Only the language is taken, so a desktop set to en_US gives "en". It is copied before
        // the list is freed, and the result is empty when SDL has no locale to offer.
        if (locales[0].language) {
            found = locales[0].language;
        }
        SDL_free(locales);
    }
    return found;
}

void WindowPlatform::startAdsClient() {
    // The desktop has no ads client to start.
    if (m_events) {
        m_events->emit("ads_start");
    }
}

void WindowPlatform::sendMessage(const std::string& text) {
    if (m_events) {
        m_events->emit("message", JsonFields().str("text", text));
    }
    // The desktop has no platform side to receive it.
    log(LogPriority::Debug, "platform", "message: " + text);
}

bool WindowPlatform::showRewardedVideo() {
    if (m_events) {
        m_events->emit("rewarded_video");
    }
    // Without a host this returns false and starts nothing.
    return m_rewardShows && m_rewardShows->start();
}

void WindowPlatform::endApplication(int status) {
    // The first status stands: ending with 0 and then with 3 leaves 0.
    if (!m_exitStatus) {
        m_exitStatus = status;
    }
}

} // namespace sp::sdl
