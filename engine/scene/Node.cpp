/*
 * Implements the scene graph: ownership, transforms, and the stepping of timers and actions.
 * Removed nodes and stopped actions are handed to the engine to be destroyed later, since the code
 * that removes them may be running inside them. Actions and timers record the frame they started
 * in and first advance in a later one. Both step functions loop by index, because the calls they
 * make may change the lists.
 */
#include "scene/Node.h"

#include "action/Action.h"
#include "runtime/Engine.h"

#include <algorithm>

namespace sp {

struct Node::RunningAction {
    std::unique_ptr<Action> action;
    std::uint64_t startFrame;
    bool finished = false;
};

struct Node::Timer {
    TimerCallback callback;
    double interval;
    double elapsed = 0.0;
    std::uint64_t startFrame;
    bool cancelled = false;
};

Node::Node(Engine& engine) : m_engine(&engine) {}

Node::~Node() {
    // The dispatcher holds plain node pointers, which would dangle without this.
    m_engine->input().removeListeners(this);
    // Children go first, while their parent pointer is still valid.
    m_children.clear();
}

void Node::adopt(std::unique_ptr<Node> child, int z) {
    child->m_parent = this;
    child->m_zOrder = z;
    child->m_arrival = m_engine->nextArrival();
    m_children.push_back(std::move(child));
}

std::unique_ptr<Node> Node::detachFromParent() {
    if (!m_parent) {
        return nullptr;
    }
    auto& siblings = m_parent->m_children;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [this](const auto& c) { return c.get() == this; });
    // Ownership is taken out of the slot before it is erased; otherwise the erase would destroy
    // this node.
    std::unique_ptr<Node> self = std::move(*it);
    siblings.erase(it);
    m_parent = nullptr;
    return self;
}

void Node::removeFromParent() {
    // A buried node must not go on acting, so its work stops first; detachFromParent alone leaves
    // actions and timers in place. A node without a parent is only cleaned up.
    cleanup();
    if (auto self = detachFromParent()) {
        m_engine->bury(std::move(self));
    }
}

std::vector<Node*> Node::sortedChildren() const {
    std::vector<Node*> sorted;
    sorted.reserve(m_children.size());
    for (const auto& c : m_children) {
        sorted.push_back(c.get());
    }
    std::stable_sort(sorted.begin(), sorted.end(), [](const Node* a, const Node* b) {
        return a->m_zOrder != b->m_zOrder ? a->m_zOrder < b->m_zOrder : a->m_arrival < b->m_arrival;
    });
    return sorted;
}

Transform Node::nodeToParent() const {
    const Vec2 anchorPoint{m_anchor.x * m_contentSize.width, m_anchor.y * m_contentSize.height};
    // Applied to a point from right to left. With size 100 x 40, anchor (0.5, 0.5), scale 2, no
    // rotation and position (300, 200), the corner (0, 0) goes to (-50, -20), then (-100, -40),
    // then (200, 160).
    return Transform::translation(m_position) * Transform::rotation(m_rotation) *
           Transform::scale(m_scaleX, m_scaleY) * Transform::translation(Vec2{} - anchorPoint);
}

Transform Node::nodeToWorld() const {
    Transform t = nodeToParent();
    for (const Node* p = m_parent; p; p = p->m_parent) {
        // Each ancestor multiplies from the left, so the node's own transform applies first.
        t = p->nodeToParent() * t;
    }
    return t;
}

Rect Node::boundingBox() const {
    const Transform t = nodeToParent();
    // All four corners are needed, as rotation can make any of them the outermost.
    const Vec2 corners[] = {t.apply({0, 0}), t.apply({m_contentSize.width, 0}),
                            t.apply({0, m_contentSize.height}),
                            t.apply({m_contentSize.width, m_contentSize.height})};
    return boundsOf(std::begin(corners), std::end(corners));
}

bool Node::isShown() const {
    for (const Node* n = this; n; n = n->m_parent) {
        if (!n->m_visible) {
            return false;
        }
    }
    return true;
}

Action* Node::runAction(std::unique_ptr<Action> action) {
    Action* raw = action.get();
    // The action starts at once, but its entry carries the current frame, which stepActions skips.
    action->start(*this);
    m_actions.push_back(
        std::make_unique<RunningAction>(RunningAction{std::move(action), m_engine->frame()}));
    return raw;
}

void Node::stopAllActions() {
    for (auto& ra : m_actions) {
        ra->action->cancel();
        m_engine->bury(std::move(ra->action));
    }
    m_actions.clear();
}

int Node::numberOfRunningActions() const {
    return static_cast<int>(std::count_if(m_actions.begin(), m_actions.end(), [](const auto& ra) {
        return !ra->finished && !ra->action->isCancelled();
    }));
}

void Node::schedule(TimerCallback callback, float intervalSec) {
    m_timers.push_back(
        std::make_unique<Timer>(Timer{std::move(callback), intervalSec, 0.0, m_engine->frame()}));
}

void Node::unscheduleAll() {
    for (auto& t : m_timers) {
        // Only flagged, because this may be called from a timer's own callback, which erasing
        // would destroy mid-call; stepTimers erases it after its loop.
        t->cancelled = true;
    }
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAll();
    for (auto& c : m_children) {
        c->cleanup();
    }
}

void Node::stepTimers(double dt, std::uint64_t frame) {
    // Index loop: a callback may schedule more timers, which start counting next frame.
    for (std::size_t i = 0; i < m_timers.size(); ++i) {
        Timer* t = m_timers[i].get();
        if (t->cancelled || t->startFrame >= frame) {
            continue;
        }
        t->elapsed += dt;
        // With interval 0.5 and steps of 0.2, elapsed reaches 0.6 on the third step, the callback
        // runs and 0.1 carries over. The epsilon accepts a sum that rounding left just short, and
        // the max keeps the carry from going negative. A long step still makes one call; the
        // excess counts towards the next steps.
        if (t->elapsed + kTimeEpsilon >= t->interval) {
            t->elapsed = std::max(0.0, t->elapsed - t->interval);
            t->callback(static_cast<float>(t->interval));
        }
    }
    std::erase_if(m_timers, [](const auto& t) { return t->cancelled; });
}

void Node::stepActions(double dt, std::uint64_t frame) {
    // An action's call may stop this node's actions (they move to the graveyard, still alive,
    // while their entries are freed) or start new ones, which first advance next frame. The
    // entry is found again by its action: a new entry may reuse the freed one's address, but a
    // buried action's address stays taken until the frame is over.
    for (std::size_t i = 0; i < m_actions.size(); ++i) {
        RunningAction* ra = m_actions[i].get();
        if (ra->finished || ra->startFrame >= frame || ra->action->isCancelled()) {
            continue;
        }
        Action* action = ra->action.get();
        double remaining = dt;
        // ra is not touched after step(), which may have freed it; the size check comes first
        // because the list may have shrunk.
        if (!action->step(remaining) && i < m_actions.size() &&
            m_actions[i]->action.get() == action) {
            m_actions[i]->finished = true;
        }
    }
    std::erase_if(m_actions,
                  [](const auto& ra) { return ra->finished || ra->action->isCancelled(); });
}

void Node::visitInDrawOrder(const std::function<void(Node&)>& fn) {
    const auto sorted = sortedChildren();
    std::size_t i = 0;
    // Children with z -2, 0 and 3 are visited as -2, this node, 0, 3; the second loop resumes
    // where this one stops. Touch priority is this order reversed.
    for (; i < sorted.size() && sorted[i]->m_zOrder < 0; ++i) {
        sorted[i]->visitInDrawOrder(fn);
    }
    fn(*this);
    for (; i < sorted.size(); ++i) {
        sorted[i]->visitInDrawOrder(fn);
    }
}

void Node::collectTree(std::vector<Node*>& out) {
    out.push_back(this);
    // Unlike visitInDrawOrder, a child with negative z also comes after its parent here.
    for (Node* c : sortedChildren()) {
        c->collectTree(out);
    }
}

} // namespace sp
