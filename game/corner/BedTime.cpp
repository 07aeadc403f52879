/*
 * Counts seconds of play against a limit and, once they are used up, covers the game with a card
 * that goes away through the grown-ups' gate. Time enters through advance, which decides when show
 * runs; input enters through handle, which passes dismiss to the gate, and dismiss starts the next
 * period. Each instance registers itself in its engine's overlays and in a map keyed by engine
 * address, and leaves both when destroyed, so the engine has to outlive it.
 */
#include "corner/BedTime.h"

#include "gate/GrownUps.h"
#include "platform/InputEvent.h"
#include "runtime/Engine.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "services/AudioEngine.h"
#include "shell/MusicState.h"

#include <string_view>
#include <unordered_map>

namespace sugarplum {

namespace {

constexpr const char* kGoodnightLine = "m_goodnight.mp3";

// With no scene, or during a transition, the answer is no; advance asks again on its next call, so
// the card is merely put off.
bool onAMenu(sp::Director& director) {
    const sp::Scene* scene = director.runningScene();
    if (!scene || director.isTransitioning()) {
        return false;
    }
    const std::string name = scene->layerClassName();
    return name == "Home" || name == "Selection1";
}

// The map holds plain pointers and owns nothing. Being a local static, it is built at the first
// call.
std::unordered_map<const sp::Engine*, BedTime*>& byEngine() {
    static std::unordered_map<const sp::Engine*, BedTime*> bedTimes;
    return bedTimes;
}

} // namespace

BedTime::BedTime(sp::Engine& engine) : m_engine(engine) {
    m_engine.overlays().add(*this);
    byEngine()[&engine] = this;
}

BedTime::~BedTime() {
    m_engine.overlays().remove(*this);
    byEngine().erase(&m_engine);
}

// Looks up with find, because operator[] would add a null entry for an engine that has none.
BedTime* BedTime::of(sp::Engine& engine) {
    const auto it = byEngine().find(&engine);
    return it == byEngine().end() ? nullptr : it->second;
}

// Starts the count again even when the same number is chosen twice: picking 20 after 15 minutes of
// play gives a full 20 more.
void BedTime::setLimit(int minutes) {
    m_minutes = minutes;
    m_played = 0;
}

// Time counts only while there is a limit and the card is down. With 10 minutes the limit is 600
// s: from then on a menu brings the card at once, and elsewhere it comes at 600 + 180 = 780 s.
void BedTime::advance(double seconds) {
    if (m_shown || m_minutes <= 0) {
        return;
    }
    m_played += seconds;
    const double limit = m_minutes * 60.0;
    // A frame's worth of slack: frames of 1/60 s do not add up to whole minutes exactly.
    constexpr double kFrameSlack = 1e-6;
    if (m_played + kFrameSlack < limit) {
        return;
    }
    if (onAMenu(m_engine.director()) || m_played + kFrameSlack >= limit + kGraceSeconds) {
        show();
    }
}

// The nodes are built the first time and reused afterwards. m_button points into the tree m_root
// owns, so it stays valid as long as m_root does.
void BedTime::show() {
    if (!m_root) {
        m_root = std::make_unique<sp::Node>(m_engine);
        auto shade = sp::Sprite::create(m_engine, "e_overlay_black.png");
        shade->setPosition({548, 320});
        shade->setOpacity(220);
        m_root->addChild(std::move(shade));
        m_root->addChild(sp::Sprite::create(m_engine, "k_goodnight.png"))->setPosition({548, 320});
        m_button = m_root->addChild(sp::Sprite::create(m_engine, "k_btn_corner.png"));
        m_button->setPosition(kGrownUpButton);
    }
    m_shown = true;
    m_pressed = false;
    m_button->setScale(1.0f);
    // Quiet for the night: nothing loops on under the card, and one soft line says why.
    m_engine.audio().stopAllEffects();
    m_engine.audio().stopBackgroundMusic();
    // Has to follow stopAllEffects, which would otherwise cut this line off too.
    m_engine.audio().playEffect(kGoodnightLine);
}

// m_minutes is left alone, so the same limit runs again from zero.
void BedTime::dismiss() {
    m_shown = false;
    m_played = 0;
    const sp::Scene* scene = m_engine.director().runningScene();
    // show stopped the music, and it is started again here only on the home menu and only while
    // the music state is 1.
    if (scene && scene->layerClassName() == std::string("Home") && getMusicState() == 1) {
        m_engine.audio().playBackgroundMusic("m_bg.mp3", true);
    }
}

void BedTime::handle(const sp::InputEvent& event) {
    using Kind = sp::InputEvent::Kind;
    // m_button is null until the card has been shown once.
    const bool over = m_button && m_button->boundingBox().contains(event.point);
    switch (event.kind) {
    case Kind::Down:
        m_pressed = over;
        break;
    case Kind::Move:
        break;
    case Kind::Up:
        // A press counts only if it both began and ended on the button; sliding off before letting
        // go asks nothing. The callback captures this, so the object must still exist when the
        // gate answers.
        if (m_pressed && over) {
            m_engine.grownUps().ask([this] { dismiss(); });
        }
        m_pressed = false;
        break;
    default:
        // The back key does not put a child back to play.
        break;
    }
    // The button shrinks while the finger holds it, and regains its size when the finger slides
    // off or lifts.
    if (m_button) {
        m_button->setScale(m_pressed && over ? 0.92f : 1.0f);
    }
}

} // namespace sugarplum
