#pragma once

#include "base/Size.h"
#include "runtime/Renderer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sp {

class Engine;
class Node;
class Scene;

/// Told of every scene change as it is requested, and of the end of each fade.
class DirectorObserver {
public:
    virtual ~DirectorObserver() = default;
    /// `op` is "run", "replace", "push" or "pop"; `className` names the layer class of the scene
    /// that becomes the running one (empty for a scene without layer).
    virtual void sceneChanged(const char* op, const std::string& className, double fadeSec) = 0;
    virtual void transitionEnded(const std::string& className) = 0;
};

/// How the design area is fitted to the screen: scaled alike both ways and centred, keeping
/// its shape; the margins show more of the scene (see Viewport). The only policy.
enum class ResolutionPolicy { KeepShape };

/// The scene stack, the fades between scenes and the frame loop.
///
/// A replace with a fade builds nothing itself: the new scene (built by the caller) runs at
/// once, the old one keeps running until the fade ends and is then destroyed; no input reaches
/// either until then. A push pauses the scene below; a pop resumes it.
class Director {
public:
    explicit Director(Engine& engine);
    ~Director();

    void runWithScene(std::unique_ptr<Scene> scene);
    void replaceScene(std::unique_ptr<Scene> scene, double fadeSec = 0.0);
    void pushScene(std::unique_ptr<Scene> scene);
    void popScene();
    /// Ends the application: nothing runs after the current frame.
    void end();

    Scene* runningScene() const;
    bool isTransitioning() const { return m_fade.outgoing != nullptr; }
    /// Every scene alive: the stack and the scene fading out.
    std::vector<Scene*> liveScenes() const;

    void setDesignResolution(Size size, ResolutionPolicy policy);
    Size designSize() const { return m_designSize; }
    void setAnimationInterval(double sec) { m_interval = sec; }
    double animationInterval() const { return m_interval; }
    /// Stops the frame loop: nothing advances until it starts again.
    void stopAnimation() { m_animating = false; }
    void startAnimation() { m_animating = true; }
    bool isAnimating() const { return m_animating; }
    void setDisplayStats(bool on) { m_displayStats = on; }
    bool displayStats() const { return m_displayStats; }

    void setObserver(DirectorObserver* observer) { m_observer = observer; }

    /// Runs one frame of `animationInterval()`: the game clock advances; unless the loop is
    /// stopped, the fade, the scheduled callbacks and the actions of the running scenes advance.
    void tick();
    /// Draws the running scene (and the fade) through `renderer`, then the engine's shown
    /// overlays, then `overlay` over them (the platform's own pictures, not part of any scene),
    /// when given.
    void draw(Renderer& renderer, const FrameStats* stats = nullptr, Node* overlay = nullptr);
    /// Draws `root` and its shown descendants in drawing order.
    static void drawTree(Node& root, Renderer& renderer);

    std::uint64_t frame() const { return m_frame; }
    /// Game seconds: frames run times the frame interval.
    double time() const { return m_time; }

private:
    struct Fade {
        std::unique_ptr<Scene> outgoing;
        double duration = 0.0;
        double elapsed = 0.0;
        std::uint64_t startFrame = 0;
    };

    void finishFade();
    /// Announces the change, then lets the scene that became the running one start.
    void notify(const char* op, double fadeSec);

    Engine& m_engine;
    std::vector<std::unique_ptr<Scene>> m_stack;
    Fade m_fade;
    DirectorObserver* m_observer = nullptr;
    Size m_designSize{1096, 640};
    double m_interval = 1.0 / 60.0;
    bool m_animating = true;
    bool m_displayStats = false;
    bool m_ended = false;
    std::uint64_t m_frame = 0;
    double m_time = 0.0;
};

} // namespace sp
