#pragma once

namespace sp {

/// The game's application object: the platform tells it of launch, background and foreground.
class Application {
public:
    virtual ~Application() = default;
    /// Launching has finished; returns whether the game could start.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
};

} // namespace sp
