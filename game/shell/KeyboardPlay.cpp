#include "shell/KeyboardPlay.h"

#include "runtime/Engine.h"
#include "scene/Layer.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"
#include "services/SettingsStore.h"
#include "shell/SettingsKeys.h"

#include <algorithm>
#include <cmath>

namespace sugarplum {

namespace {

/// Over everything a scene draws, the hint's hand too.
constexpr int kRingZ = 950;
/// The ring picture's own size, in points.
constexpr float kRingPictureSize = 160.0f;
/// Above everything, so switch play hears every touch first.
constexpr int kSwitchListenerZ = 1 << 30;
/// Spots within one band of this height read as one row, left to right.
constexpr float kRowBand = 60.0f;

/// A node's bounding box in the scene's coordinates.
sp::Rect worldBox(const sp::Node& node) {
    const sp::Rect box = node.boundingBox();
    if (!node.parent()) {
        return box;
    }
    const sp::Transform toWorld = node.parent()->nodeToWorld();
    const sp::Vec2 a = toWorld.apply(box.origin);
    const sp::Vec2 b = toWorld.apply({box.right(), box.top()});
    return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::abs(b.x - a.x), std::abs(b.y - a.y)}};
}

const sp::Node* rootOf(const sp::Node& node) {
    const sp::Node* root = &node;
    while (root->parent()) {
        root = root->parent();
    }
    return root;
}

} // namespace

void KeyboardPlay::attach() {
    sp::Engine& engine = m_layer.engine();
    setSwitchPlay(engine.store().getBool(keys::kSwitchPlay, false));
    // A child playing by keys goes on by keys in the next scene.
    m_active = m_active || engine.input().lastInputWasKey();
    sp::TouchListener listener;
    listener.onBegan = [this](const sp::Touch&) { return touchForSwitch(); };
    engine.input().addTouchListener(
        m_layer.addChild(sp::Sprite::createEmpty(engine), kSwitchListenerZ), std::move(listener));
    constexpr float kFrameSec = 1.0f / 60.0f;
    m_layer.schedule([this](float dt) { step(dt); }, kFrameSec);
}

std::optional<NextMove> KeyboardPlay::scenesMove() const {
    return m_scenesMove ? m_scenesMove() : std::nullopt;
}

bool KeyboardPlay::keyReleased(const std::string& name) {
    const bool move =
        name == "tab" || name == "right" || name == "down" || name == "left" || name == "up";
    const bool act = name == "space" || name == "enter";
    if (m_switchPlay) {
        // A switch is any key.
        m_tapPending = m_current.has_value();
        return true;
    }
    if (move) {
        m_active = true;
        moveBy(name == "left" || name == "up" ? -1 : 1);
        return true;
    }
    if (act && m_active && m_current) {
        m_tapPending = true;
        return true;
    }
    return false;
}

bool KeyboardPlay::touchForSwitch() {
    if (!m_switchPlay || m_tapping) {
        return false;
    }
    m_tapPending = m_current.has_value();
    return true;
}

void KeyboardPlay::setSwitchPlay(bool on) {
    m_switchPlay = on;
    m_active = m_active || on;
}

std::vector<KeyboardPlay::Spot> KeyboardPlay::spots() const {
    std::vector<Spot> found;
    const auto addMove = [&found](const NextMove& move, bool first) {
        if (!move.item) {
            return;
        }
        const sp::Rect box = worldBox(*move.item);
        const bool tapped = move.gesture == NextMove::Gesture::Tap;
        // A lifted item's target is what to touch, and only then.
        if (!tapped && move.target && move.held) {
            found.push_back({.node = nullptr, .point = *move.target, .size = 140, .first = first});
            return;
        }
        found.push_back({.node = move.item,
                         .point = tapped && move.target ? *move.target : box.center(),
                         .size = std::max(box.size.width, box.size.height) + 16,
                         .first = first});
    };
    if (const std::optional<NextMove> move = scenesMove()) {
        addMove(*move, true);
    }
    if (m_choices) {
        for (const NextMove& choice : m_choices()) {
            if (std::none_of(found.begin(), found.end(),
                             [&choice](const Spot& s) { return s.node == choice.item; })) {
                addMove(choice, false);
            }
        }
    }
    std::vector<sp::Node*> tree;
    const_cast<sp::Node*>(rootOf(m_layer))->collectTree(tree);
    for (const sp::Node* node : tree) {
        if (node->kind() != sp::NodeKind::Button || !node->isShown() ||
            !static_cast<const sp::MenuButton*>(node)->isEnabled()) {
            continue;
        }
        const sp::Rect box = worldBox(*node);
        found.push_back({.node = node,
                         .point = box.center(),
                         .size = std::max(box.size.width, box.size.height) + 16});
    }
    // Reading order: rows from the top, each from the left.
    std::stable_sort(found.begin(), found.end(), [](const Spot& a, const Spot& b) {
        const float rowA = std::floor(-a.point.y / kRowBand);
        const float rowB = std::floor(-b.point.y / kRowBand);
        return rowA != rowB ? rowA < rowB : a.point.x < b.point.x;
    });
    return found;
}

void KeyboardPlay::moveBy(int steps) {
    const std::vector<Spot> all = spots();
    if (all.empty()) {
        return;
    }
    const auto here =
        std::find_if(all.begin(), all.end(), [this](const Spot& s) { return isCurrent(s); });
    if (here == all.end()) {
        // From nowhere, the scene's own next move comes first; a step still waiting for its
        // item (no mouse up yet) gets the highlight once its item is there.
        const auto first =
            std::find_if(all.begin(), all.end(), [](const Spot& s) { return s.first; });
        if (first != all.end()) {
            showAt(*first);
        } else if (const std::optional<NextMove> move = scenesMove(); !move || move->item) {
            showAt(all.front());
        }
        return;
    }
    const int count = static_cast<int>(all.size());
    const int index = static_cast<int>(here - all.begin()) + steps;
    showAt(all[static_cast<std::size_t>(((index % count) + count) % count)]);
}

void KeyboardPlay::showAt(const Spot& spot) {
    place(spot);
    m_scanSec = 0.0;
}

void KeyboardPlay::place(const Spot& spot) {
    if (!m_ring) {
        m_ring = m_layer.addChild(sp::Sprite::create(m_layer.engine(), "c_focus.png"), kRingZ);
    }
    m_current = spot;
    m_ring->setVisible(true);
    m_ring->setPosition(spot.point);
    m_ring->setScale(std::clamp(spot.size / kRingPictureSize, 0.5f, 2.5f));
}

void KeyboardPlay::tapHere() {
    const sp::Vec2 point = m_current->point;
    m_tapping = true;
    m_layer.engine().input().touchBegan({kTouchId, point});
    m_layer.engine().input().touchEnded({kTouchId, point});
    m_tapping = false;
}

bool KeyboardPlay::isCurrent(const Spot& spot) const {
    return m_current && (spot.node ? spot.node == m_current->node
                                   : (spot.point - m_current->point).length() < 1.0f);
}

void KeyboardPlay::step(double dt) {
    if (!m_active) {
        return;
    }
    if (m_tapPending) {
        m_tapPending = false;
        if (m_current) {
            tapHere();
        }
    }
    const std::vector<Spot> all = spots();
    const std::optional<NextMove> move = scenesMove();
    const sp::Node* stepItem = move ? move->item : nullptr;
    const bool held = move && move->held;
    if (stepItem && (stepItem != m_lastStepItem || held != m_lastHeld)) {
        // A new step's item is ready (the next ingredient, a mouse up), or a lifted item waits
        // for its target: the highlight goes there.
        const auto first =
            std::find_if(all.begin(), all.end(), [](const Spot& s) { return s.first; });
        if (first != all.end()) {
            showAt(*first);
        }
    }
    m_lastStepItem = stepItem;
    m_lastHeld = held;
    const auto here =
        std::find_if(all.begin(), all.end(), [this](const Spot& s) { return isCurrent(s); });
    const auto first = std::find_if(all.begin(), all.end(), [](const Spot& s) { return s.first; });
    if (here != all.end()) {
        place(*here); // it follows what it stands on
    } else if (first != all.end()) {
        showAt(*first); // what it stood on has gone: the scene's next move
    } else if (m_switchPlay && !all.empty() && !(m_busy && m_busy()) && !(move && !move->item)) {
        showAt(all.front());
    } else {
        // Nothing to do for now (a timeline runs); a key brings it back.
        m_current.reset();
        if (m_ring) {
            m_ring->setVisible(false);
        }
        return;
    }
    // The scan holds while the scene is busy (a timeline runs) or its step waits for its item
    // (no mouse up yet).
    if (m_switchPlay && !(m_busy && m_busy()) && !(move && !move->item)) {
        m_scanSec += dt;
        if (m_scanSec + 1e-9 >= kScanStepSec) {
            moveBy(1);
        }
    }
}

} // namespace sugarplum
