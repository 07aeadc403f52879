/*
 * Connects the engine's sound, text, picture and platform services to the browser's functions.
 * Sound calls pass straight through, while text sizes and picture paths are first put in the form
 * the browser side takes. The platform keeps a little state of its own: the exit status, and the
 * optional gate and reward host that links and videos go through.
 */
#include "web/WebServices.h"

#include "gate/GrownUps.h"
#include "reward/RewardShowHost.h"
#include "services/WebLink.h"
#include "web/Browser.h"

#include <algorithm>
#include <cmath>

namespace sp::web {

void WebAudio::startEffect(const std::string& file, bool loop, float pitch, float pan, float gain,
                           SoundClass soundClass) {
    browser::playEffect(file, loop, pitch, pan, gain, static_cast<int>(soundClass));
}

void WebAudio::stopEffects() {
    browser::stopEffects();
}

void WebAudio::startMusic(const std::string& file, bool loop) {
    browser::playMusic(file, loop);
}

void WebAudio::stopMusic() {
    browser::stopMusic();
}

void WebAudio::pauseMusicFor(const std::string& file) {
    browser::pauseMusicFor(file);
}

void WebAudio::resumeMusic() {
    browser::resumeMusic();
}

void WebAudio::classGainChanged(SoundClass soundClass, float gain) {
    browser::setClassGain(static_cast<int>(soundClass), gain);
}

Size WebTextMeasurer::measure(const std::string& text, const std::string& fontPath,
                              float fontSize) {
    // Rounded to the nearest whole pixel and never below 1: 23.5 becomes 24, and 0.3 becomes 1.
    const int pixels = std::max(1, static_cast<int>(std::lround(fontSize)));
    return browser::measureText(fontPath, pixels, text);
}

std::optional<LoadedImage> WebImageLoader::load(const std::string& path) {
    // Pictures are looked up by file name alone: "a/b/c.png" gives "c.png". Without a slash, npos
    // + 1 wraps to 0 and the whole path is kept.
    const std::string name = path.substr(path.find_last_of('/') + 1);
    const std::optional<Size> size = browser::pictureSize(name);
    if (!size) {
        return std::nullopt;
    }
    return LoadedImage{*size, nullptr};
}

void WebPlatform::log(LogPriority priority, std::string_view tag, std::string_view text) {
    browser::consoleLog(static_cast<int>(priority), std::string("sugarplum ") + toString(priority) +
                                                        " " + std::string(tag) + ": " +
                                                        std::string(text));
}

void WebPlatform::openUrl(const std::string& url) {
    const std::string link = webLinkFor(url);
    // Holds its own copy of the link, so it does not depend on `url` if the gate calls it later.
    // It also uses `this`, so the platform must still exist then.
    auto open = [this, link] {
        log(LogPriority::Info, "platform", "opening " + link);
        browser::openLink(link);
    };
    if (m_grownUps) {
        m_grownUps->ask(open);
        return;
    }
    open();
}

std::string WebPlatform::systemLocale() const {
    return browser::language();
}

void WebPlatform::sendMessage(const std::string& text) {
    log(LogPriority::Debug, "platform", "message: " + text);
}

void WebPlatform::endApplication(int status) {
    // The first status stays: ending with 0 and then with 1 leaves 0.
    if (!m_exitStatus) {
        m_exitStatus = status;
    }
}

bool WebPlatform::showRewardedVideo() {
    // False when no host is set as well as when the host does not start a show.
    return m_rewardShows && m_rewardShows->start();
}

} // namespace sp::web
