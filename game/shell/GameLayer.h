#pragma once

#include "base/Vec2.h"
#include "runtime/InputDispatcher.h"
#include "scene/Layer.h"
#include "shell/Coach.h"
#include "shell/KeyboardPlay.h"
#include "shell/SceneFactory.h"

#include <string>

namespace sp {
class MenuButton;
class ParticleSystem;
class Sprite;
} // namespace sp

namespace sugarplum {

/// The frame every activity scene and the chooser is built in: the interstitial message of its
/// class, one touch listener (one touch at a time, swallowing), the back key with its
/// one-second guard, and the members every game layer shares.
class GameLayer : public sp::Layer {
public:
    using sp::Layer::Layer;

    /// The build step: the frame, then the scene's own content (`build`).
    bool init();

    void onKeyReleased(const sp::KeyEvent& key) override;

    /// Replaces the running scene by a new one from `target` through a fade of `fadeSec`,
    /// cleaning up this layer first when `cleanUp` says so.
    void goTo(SceneFactory target, bool cleanUp = true, double fadeSec = 1.0);
    /// Stops all sound effects, plays the menu click, cleans up and fades to `target`: how the
    /// scenes' own home and play-again buttons leave.
    void leaveByButton(SceneFactory target);
    void playEffect(const std::string& file, bool loop = false);
    /// A sound the game adds to a moment (a character's giggle, the pan's sizzle): an effect
    /// like any other, but one that must never cover a voice line.
    void playAside(const std::string& file, bool loop = false);
    void stopAllEffects();
    void sendMessage(const std::string& message);
    bool isInputLocked() const { return m_inputLock; }
    /// Where this scene's coin counter stands, and the font of its count.
    sp::Vec2 coinPlatePosition() const { return m_coinPlatePosition; }
    const std::string& coinFont() const { return m_coinFont; }
    void setInputLock(bool locked) { m_inputLock = locked; }

    /// A sprite of `file` at `position`, added to `parent` (this layer by default) at `z`.
    sp::Sprite* addSprite(const std::string& file, sp::Vec2 position, int z = 0,
                          sp::Node* parent = nullptr);
    /// A particle effect of `file`, stopped, at `position` on this layer at `z`.
    sp::ParticleSystem* addParticles(const std::string& file, sp::Vec2 position, int z = 0);

    /// The hint for a child who waits; the scene gives it its source.
    Coach& coach() { return m_coach; }
    KeyboardPlay& keyboardPlay() { return m_keyboard; }
    /// Seconds this scene has run, its paused time aside; what a tap's shortness is timed by.
    double clockSec() const { return m_clockSec; }

protected:
    /// Builds the scene's content; false fails the build.
    virtual bool build() = 0;
    /// Whether to claim the touch; a claimed touch's moves and end follow.
    virtual bool onTouchBegan(const sp::Touch&) { return false; }
    virtual void onTouchMoved(const sp::Touch&) {}
    virtual void onTouchEnded(const sp::Touch&) {}
    /// A touch the platform will not finish (the game went to the background): by default it
    /// ends where it was last seen, so nothing is left held.
    virtual void onTouchCancelled(const sp::Touch& touch) { onTouchEnded(touch); }

    /// The frame's home button, when the scene has none of its own; null otherwise.
    sp::MenuButton* homeButton() const { return m_homeButton; }

    // The frame members.
    bool m_backKeyGuard = false;
    /// The scene's busy flag: set while an item is held or an animation runs.
    bool m_inputLock = false;
    std::string m_coinFont = "f_DalelandsUncialCondensed.otf";
    sp::Vec2 m_coinPlatePosition{548, 590};
    std::string m_labelFont = "f_MarkerFelt.ttf";
    /// The scene's hint for a child who waits; the scene gives it its source.
    Coach m_coach{*this, [this] { return isInputLocked(); }};

private:
    /// A home button at `place`, over everything the scene draws, pressing the back key.
    void addHomeButton(sp::Vec2 place);
    /// The home button is shown exactly while a back key would be taken.
    void setBackKeyGuard(bool guard);

    sp::MenuButton* m_homeButton = nullptr;
    double m_clockSec = 0.0;
    KeyboardPlay m_keyboard{*this, [this] { return m_coach.nextMove(); },
                            [this] { return isInputLocked(); }};
};

} // namespace sugarplum
