#pragma once

#include "runtime/Application.h"

namespace sp {
class Engine;
}

namespace sugarplum {

/// The application object: starts the game at launch and stops the frame loop in the background.
class AppDelegate final : public sp::Application {
public:
    /// Sets the music on, as at every launch.
    explicit AppDelegate(sp::Engine& engine);

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

private:
    sp::Engine& m_engine;
};

} // namespace sugarplum
