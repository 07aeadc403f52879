/*
 * Passes touches and keys to the listeners of the running scene's nodes. A touch listener gets a
 * serial number, and a claim ties a touch id to that serial; later events look the listener up
 * again, so one removed in between is simply skipped. Handlers are called through copies because
 * they may change the lists they came from. New input passes accepting() first, while
 * cancelTouches works without it.
 */
#include "runtime/InputDispatcher.h"

#include "runtime/Director.h"
#include "scene/Scene.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace sp {

void InputDispatcher::addTouchListener(Node* node, TouchListener listener) {
    // Serials are not reused, so an old claim cannot reach a listener registered later. A node may
    // have several touch listeners.
    m_touch.push_back({node, std::move(listener), ++m_serials});
}

void InputDispatcher::addKeyListener(Node* node, std::function<void(const KeyEvent&)> onReleased) {
    // A node has one key handler; a second call replaces the first.
    m_keys[node] = std::move(onReleased);
}

void InputDispatcher::removeKeyListener(Node* node) {
    m_keys.erase(node);
}

void InputDispatcher::removeListeners(Node* node) {
    std::erase_if(m_touch, [node](const Entry& e) { return e.node == node; });
    m_keys.erase(node);
}

bool InputDispatcher::accepting() const {
    // Callers rely on this check before they use runningScene() without testing it for null.
    return m_director.runningScene() && !m_director.isTransitioning() && m_director.isAnimating();
}

// The pointer holds only until m_touch changes, so callers copy the handler out before running it.
InputDispatcher::Entry* InputDispatcher::findBySerial(std::uint64_t serial) {
    auto it = std::find_if(m_touch.begin(), m_touch.end(),
                           [serial](const Entry& e) { return e.serial == serial; });
    return it == m_touch.end() ? nullptr : &*it;
}

std::vector<std::uint64_t> InputDispatcher::listenersByPriority() const {
    std::unordered_map<const Node*, std::vector<std::uint64_t>> byNode;
    for (const Entry& e : m_touch) {
        byNode[e.node].push_back(e.serial);
    }
    std::vector<std::uint64_t> order;
    // Walking the scene leaves out listeners whose nodes are not in it, such as those of a scene
    // paused under a push.
    m_director.runningScene()->visitInDrawOrder([&](Node& n) {
        if (auto it = byNode.find(&n); it != byNode.end()) {
            order.insert(order.end(), it->second.begin(), it->second.end());
        }
    });
    // This also turns round the listeners of a single node. With serials 1 and 2 on one node and 3
    // on a node drawn later, the order is 3, 2, 1: the newest on a node is asked first.
    std::reverse(order.begin(), order.end());
    return order;
}

void InputDispatcher::touchBegan(const Touch& touch) {
    if (!accepting()) {
        return;
    }
    // Touches the game makes itself are delivered but not counted, and leave m_lastWasKey as it
    // was.
    if (touch.id >= 0) {
        ++m_touchesBegun;
        m_lastWasKey = false;
    }
    // A new touch with the id of one still claimed means its end was lost: its listener hears
    // it cancelled (a pressed button lets go), then it is forgotten.
    std::vector<Claim> lost;
    std::copy_if(m_claims.begin(), m_claims.end(), std::back_inserter(lost),
                 [&](const Claim& c) { return c.touchId == touch.id; });
    // Forgotten before the handlers run, so they cannot meet the old claim again.
    std::erase_if(m_claims, [&](const Claim& c) { return c.touchId == touch.id; });
    cancel(lost);
    for (std::uint64_t serial : listenersByPriority()) {
        // A listener takes one touch at a time.
        if (std::any_of(m_claims.begin(), m_claims.end(),
                        [serial](const Claim& c) { return c.serial == serial; })) {
            continue;
        }
        // An earlier handler may have removed this listener since the order was taken.
        Entry* entry = findBySerial(serial);
        if (!entry || !entry->listener.onBegan) {
            continue;
        }
        const bool swallow = entry->listener.swallow;
        // Copy: the handler may register or remove listeners.
        auto onBegan = entry->listener.onBegan;
        if (onBegan(touch)) {
            // Without swallow the loop goes on, so several listeners can claim the same touch,
            // each with its own claim.
            m_claims.push_back({touch.id, serial, touch.location});
            if (swallow) {
                return;
            }
        }
    }
}

void InputDispatcher::touchMoved(const Touch& touch) {
    if (!accepting()) {
        return;
    }
    // All positions are updated before any handler runs, so a cancel made inside one reports the
    // newest place.
    for (Claim& c : m_claims) {
        if (c.touchId == touch.id) {
            c.last = touch.location;
        }
    }
    // Walks a copy, as a handler may add or drop claims.
    for (const Claim& c : std::vector<Claim>(m_claims)) {
        if (c.touchId != touch.id) {
            continue;
        }
        if (Entry* entry = findBySerial(c.serial); entry && entry->listener.onMoved) {
            auto onMoved = entry->listener.onMoved;
            onMoved(touch);
        }
    }
}

void InputDispatcher::touchEnded(const Touch& touch) {
    if (!accepting()) {
        return;
    }
    std::vector<Claim> ending;
    std::copy_if(m_claims.begin(), m_claims.end(), std::back_inserter(ending),
                 [&](const Claim& c) { return c.touchId == touch.id; });
    // The claims go first, so a handler that calls cancelTouches does not also get a cancel for
    // the touch now ending.
    std::erase_if(m_claims, [&](const Claim& c) { return c.touchId == touch.id; });
    for (const Claim& c : ending) {
        if (Entry* entry = findBySerial(c.serial); entry && entry->listener.onEnded) {
            auto onEnded = entry->listener.onEnded;
            onEnded(touch);
        }
    }
}

void InputDispatcher::cancel(const std::vector<Claim>& claims) {
    for (const Claim& c : claims) {
        if (Entry* entry = findBySerial(c.serial); entry && entry->listener.onCancelled) {
            auto onCancelled = entry->listener.onCancelled;
            onCancelled({c.touchId, c.last});
        }
    }
}

void InputDispatcher::cancelTouches() {
    // The claims are emptied in either case; during a fade they are dropped without a word.
    // Leaving out accepting() lets a stopped loop cancel its touches too.
    std::vector<Claim> claims = std::exchange(m_claims, {});
    // During a fade the claims are the outgoing scene's, which hears nothing more.
    if (!m_director.isTransitioning()) {
        cancel(claims);
    }
}

void InputDispatcher::keyReleased(const KeyEvent& key) {
    if (!accepting()) {
        return;
    }
    ++m_keysReleased;
    // The back key counts as a released key but clears this flag.
    m_lastWasKey = key.code == KeyCode::Other;
    // Handlers are collected before any runs, since one may change the scene or m_keys during the
    // walk.
    std::vector<std::function<void(const KeyEvent&)>> handlers;
    m_director.runningScene()->visitInDrawOrder([&](Node& n) {
        if (auto it = m_keys.find(&n); it != m_keys.end()) {
            handlers.push_back(it->second);
        }
    });
    // Unlike touches, a key goes to every collected handler, in drawing order with the bottom
    // first; none can stop it.
    for (auto& handler : handlers) {
        handler(key);
    }
}

} // namespace sp
