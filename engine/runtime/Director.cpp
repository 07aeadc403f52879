/*
 * Keeps the stack of scenes, plus at most one scene fading out, and moves them forward one fixed
 * step per tick. Scene changes alter the stack first and then call notify, which reads the new
 * top. Replaced, popped and faded-out scenes go to the engine's graveyard, which tick empties as
 * its last step, so code still running on them finds them intact. draw reads the fade state that
 * tick advances.
 */
#include "runtime/Director.h"

#include "action/Action.h"
#include "runtime/Engine.h"
#include "scene/Layer.h"
#include "scene/Scene.h"
#include "services/AudioEngine.h"
#include "services/Platform.h"

#include <algorithm>
#include <string_view>

namespace sp {

Director::Director(Engine& engine) : m_engine(engine) {}

Director::~Director() = default;

Scene* Director::runningScene() const {
    return m_stack.empty() ? nullptr : m_stack.back().get();
}

std::vector<Scene*> Director::liveScenes() const {
    std::vector<Scene*> scenes;
    for (const auto& s : m_stack) {
        scenes.push_back(s.get());
    }
    if (m_fade.outgoing) {
        scenes.push_back(m_fade.outgoing.get());
    }
    return scenes;
}

void Director::setDesignResolution(Size size, ResolutionPolicy) {
    m_designSize = size;
}

// The stack must already hold the new top. The observer hears of the change before onEnter runs,
// so anything onEnter sets off is reported after it.
void Director::notify(const char* op, double fadeSec) {
    Scene* running = runningScene();
    if (m_observer) {
        m_observer->sceneChanged(op, running ? running->layerClassName() : std::string(), fadeSec);
    }
    // A scene uncovered by a pop has entered before.
    if (running && std::string_view(op) != "pop") {
        if (Layer* layer = running->layer()) {
            layer->onEnter();
        }
    }
}

void Director::runWithScene(std::unique_ptr<Scene> scene) {
    m_stack.clear();
    m_stack.push_back(std::move(scene));
    notify("run", 0.0);
}

void Director::replaceScene(std::unique_ptr<Scene> scene, double fadeSec) {
    // With nothing to replace, this is a plain run: the observer hears "run" with no fade time,
    // whatever fadeSec says.
    if (m_stack.empty()) {
        runWithScene(std::move(scene));
        return;
    }
    // A scene already fading out makes way for the one now leaving.
    if (m_fade.outgoing) {
        m_engine.bury(std::move(m_fade.outgoing));
    }
    std::unique_ptr<Scene> old = std::move(m_stack.back());
    m_stack.back() = std::move(scene);
    if (fadeSec > 0.0) {
        // The start frame keeps the tick in which the fade was requested from counting towards it;
        // the first step comes one frame later.
        m_fade = Fade{std::move(old), fadeSec, 0.0, m_frame};
    } else {
        m_fade = Fade{};
        m_engine.bury(std::move(old));
    }
    notify("replace", fadeSec);
}

void Director::pushScene(std::unique_ptr<Scene> scene) {
    m_stack.push_back(std::move(scene));
    notify("push", 0.0);
}

void Director::popScene() {
    // The last scene cannot be popped, so a pop leaves a scene to resume.
    if (m_stack.size() < 2) {
        return;
    }
    m_engine.bury(std::move(m_stack.back()));
    m_stack.pop_back();
    notify("pop", 0.0);
}

void Director::end() {
    if (m_ended) {
        return;
    }
    // tick tests this flag only at its top, so a frame already under way runs to its end.
    m_ended = true;
    m_engine.platform().endApplication(0);
}

void Director::finishFade() {
    // Buried before the reset, since assigning a new Fade would destroy the scene at once. The
    // observer is told last, when isTransitioning() is already false.
    m_engine.bury(std::move(m_fade.outgoing));
    m_fade = Fade{};
    if (m_observer) {
        Scene* running = runningScene();
        m_observer->transitionEnded(running ? running->layerClassName() : std::string());
    }
}

void Director::tick() {
    ++m_frame;
    // Multiplying instead of adding up intervals keeps rounding errors from piling up. The clock
    // also counts frames in which the loop is stopped.
    m_time = static_cast<double>(m_frame) * m_interval;
    if (!m_animating || m_ended) {
        return;
    }
    const double dt = m_interval;
    // A voice line's end is counted in the game's frames.
    m_engine.audio().advance(dt);
    if (m_fade.outgoing && m_fade.startFrame < m_frame) {
        m_fade.elapsed += dt;
        // Summed steps can land a hair under the duration, which would cost an extra frame without
        // the tolerance.
        if (m_fade.elapsed + kTimeEpsilon >= m_fade.duration) {
            finishFade();
        }
    }
    // The running scene and a scene fading out advance; a scene paused under a push does not.
    std::vector<Node*> nodes;
    // The list is gathered once, so nodes added by the callbacks below wait for the next tick.
    if (Scene* running = runningScene()) {
        running->collectTree(nodes);
    }
    if (m_fade.outgoing) {
        m_fade.outgoing->collectTree(nodes);
    }
    // Timers run for the whole list, then actions, then updates, so an update sees what the
    // actions of all listed nodes did this frame.
    for (Node* n : nodes) {
        n->stepTimers(dt, m_frame);
    }
    for (Node* n : nodes) {
        n->stepActions(dt, m_frame);
    }
    for (Node* n : nodes) {
        n->update(dt);
    }
    // Must stay last: the list above may point at nodes buried during these loops.
    m_engine.clearGraveyard();
}

void Director::drawTree(Node& root, Renderer& renderer) {
    // An invisible node hides its whole subtree.
    root.visitInDrawOrder([&](Node& n) {
        if (!n.isShown()) {
            return;
        }
        n.draw(renderer, n.nodeToWorld());
    });
}

void Director::draw(Renderer& renderer, const FrameStats* stats, Node* overlay) {
    renderer.beginFrame();
    // A fade with an outgoing scene is only made for fadeSec > 0, so the duration divided by is
    // not zero.
    if (m_fade.outgoing) {
        // Old scene to black in the first half, the new one from black in the second.
        const double progress = std::clamp(m_fade.elapsed / m_fade.duration, 0.0, 1.0);
        Scene* shown = progress < 0.5 ? m_fade.outgoing.get() : runningScene();
        // At progress 0.25 the old scene lies under black 0.5, alpha 128; at 0.75 the new one
        // does. At 0.5 black is full, which hides the switch.
        const double black = progress < 0.5 ? progress * 2.0 : (1.0 - progress) * 2.0;
        if (shown) {
            drawTree(*shown, renderer);
        }
        renderer.fillScreen(Color::black(),
                            static_cast<std::uint8_t>(std::clamp(black, 0.0, 1.0) * 255.0 + 0.5));
    } else if (Scene* running = runningScene()) {
        drawTree(*running, renderer);
    }
    // Overlays hold the game still: they are drawn over the scene, in screenshots too.
    for (Node* shown : m_engine.overlays().drawn()) {
        drawTree(*shown, renderer);
    }
    if (overlay) {
        drawTree(*overlay, renderer);
    }
    renderer.endFrame(m_displayStats ? stats : nullptr);
}

} // namespace sp
