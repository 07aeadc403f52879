#include "reward/RewardShowHost.h"

#include "platform/InputEvent.h"
#include "runtime/Engine.h"
#include "scene/Layer.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "services/AudioEngine.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace sp {

namespace {

/// Out of a child's way in the top right corner, where a grown-up looks for it.
constexpr Vec2 kClosePosition{1046, 590};
/// Whatever the picture, a finger's width to hit.
constexpr float kCloseReach = 48;
constexpr float kPressedScale = 0.9f;
constexpr double kTimeEpsilon = 1e-9;

} // namespace

RewardShowHost::RewardShowHost(Engine& engine, AudioEngine& audio,
                               std::unique_ptr<RewardShowMaker> maker)
    : m_engine(engine), m_audio(audio), m_maker(std::move(maker)) {
    m_engine.overlays().add(*this);
}

RewardShowHost::~RewardShowHost() {
    m_engine.overlays().remove(*this);
    if (m_root) {
        m_audio.resumeMusic();
    }
}

bool RewardShowHost::start() {
    if (m_root || !m_maker) {
        return false;
    }
    RewardShow show = m_maker->makeNext(m_engine, m_audio);
    if (!show.stage) {
        return false;
    }
    m_root = std::make_unique<Node>(m_engine);
    m_root->addChild(std::move(show.stage));
    std::unique_ptr<Sprite> close = show.closePicture.empty()
                                        ? Sprite::createEmpty(m_engine)
                                        : Sprite::create(m_engine, show.closePicture);
    if (show.closePicture.empty()) {
        close->setContentSize({2 * kCloseReach, 2 * kCloseReach});
        close->setAnchor({0.5f, 0.5f});
    }
    close->setPosition(kClosePosition);
    m_close = m_root->addChild(std::move(close), 1000);
    m_elapsed = 0;
    m_duration = show.durationSec;
    m_frame = 0;
    m_pressed = false;
    m_audio.pauseMusicFor(show.tune);
    return true;
}

Vec2 RewardShowHost::closePoint() const {
    return kClosePosition;
}

bool RewardShowHost::onClose(Vec2 point) const {
    if (!m_close) {
        return false;
    }
    const Rect box = m_close->boundingBox();
    const float halfWidth = std::max(box.size.width / 2, kCloseReach);
    const float halfHeight = std::max(box.size.height / 2, kCloseReach);
    const Vec2 centre{box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2};
    return std::abs(point.x - centre.x) <= halfWidth && std::abs(point.y - centre.y) <= halfHeight;
}

void RewardShowHost::handle(const InputEvent& event) {
    if (!m_root) {
        return;
    }
    using Kind = InputEvent::Kind;
    switch (event.kind) {
    case Kind::Back:
        finish(kClosed);
        break;
    case Kind::Down:
        m_pressed = onClose(event.point);
        m_close->setScale(m_pressed ? kPressedScale : 1.0f);
        break;
    case Kind::Move:
        // Sliding off the button lets it go up; sliding back presses it again.
        m_close->setScale(m_pressed && onClose(event.point) ? kPressedScale : 1.0f);
        break;
    case Kind::Up: {
        const bool chosen = m_pressed && onClose(event.point);
        m_pressed = false;
        m_close->setScale(1.0f);
        if (chosen) {
            finish(kClosed);
        }
        break;
    }
    case Kind::Key:
    case Kind::Background:
    case Kind::Foreground:
        break;
    }
}

void RewardShowHost::advance(double seconds) {
    // In the background the show waits, as a video would: nobody is watching.
    if (!m_root || !m_engine.director().isAnimating()) {
        return;
    }
    m_elapsed += seconds;
    // The game's frame count stands still under the show: the show counts its own frames after
    // it, so what the show started before this frame advances now.
    const std::uint64_t frame = m_engine.frame() + ++m_frame;
    std::vector<Node*> nodes;
    m_root->collectTree(nodes);
    for (Node* n : nodes) {
        n->stepTimers(seconds, frame);
    }
    for (Node* n : nodes) {
        n->stepActions(seconds, frame);
    }
    for (Node* n : nodes) {
        n->update(seconds);
    }
    if (m_elapsed + kTimeEpsilon >= m_duration) {
        finish(kWatched);
    }
}

void RewardShowHost::finish(const char* outcome) {
    // Buried, not destroyed: the show's own calls may still be on the stack.
    m_engine.bury(std::move(m_root));
    m_close = nullptr;
    m_pressed = false;
    ++m_ended;
    m_audio.resumeMusic();
    if (m_outcomeListener) {
        m_outcomeListener(outcome);
    }
    Scene* running = m_engine.director().runningScene();
    if (Layer* layer = running ? running->layer() : nullptr) {
        layer->onPlatformResult({{"test_response", outcome}});
    }
}

} // namespace sp
