#pragma once

#include "runtime/Application.h"

#include <memory>

namespace sp {
class Engine;
}

namespace sugarplum {

class BedTime;

/// The application object: starts the game at launch (with the grown-ups' settings: the
/// volumes and the play-time limit) and stops the frame loop in the background.
class AppDelegate final : public sp::Application {
public:
    /// Sets the music on, as at every launch.
    explicit AppDelegate(sp::Engine& engine);
    ~AppDelegate() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

private:
    sp::Engine& m_engine;
    std::unique_ptr<BedTime> m_bedTime;
};

} // namespace sugarplum
