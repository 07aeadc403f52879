#pragma once

#include "scene/Layer.h"

#include <map>
#include <memory>
#include <string>

namespace sp {
class Scene;
}

namespace sugarplum {

/// The rewarded-video scene, pushed over a shop without a transition (the shop waits, paused).
/// It asks the platform for a rewarded video. One shown, the scene waits for its outcome; with
/// none it returns by itself after 0.5 s granting nothing, or at once when a video result is
/// reported. Whichever comes first leaves the scene, and nothing leaves it twice.
class Reward_Video final : public sp::Layer {
public:
    /// A result as the platform reports it: a string-keyed map, or null for any other value.
    using Result = const std::map<std::string, std::string>*;

    static std::unique_ptr<sp::Scene> createScene(sp::Engine& engine);
    using sp::Layer::Layer;
    const char* className() const override { return "Reward_Video"; }
    bool init();
    void onEnter() override;

    /// A watched video ("test_response" is "video_watched") credits 100 coins under "COINS",
    /// which the shop collects once it runs again; any other map credits nothing. Either way
    /// "Video_Watched" says which, and the scene is left. `target` is not used.
    void gameTestMethod(sp::Node* target, Result value);
    void onPlatformResult(const std::map<std::string, std::string>& result) override {
        gameTestMethod(nullptr, &result);
    }

private:
    /// Back to the shop below, once only.
    void leave();

    bool m_left = false;
};

} // namespace sugarplum
