#pragma once

#include "base/Vec2.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace sp {

class Director;
class Node;

/// One finger (or the mouse) at a point in design coordinates.
struct Touch {
    /// A finger's id; a negative one is a touch the game makes itself (a keyboard's tap), which
    /// counts as no finger.
    int id = 0;
    Vec2 location;
};

/// Handlers of one touch at a time. `onBegan` claims the touch by returning true; the moved
/// and ended events of a claimed touch go to this listener only.
struct TouchListener {
    std::function<bool(const Touch&)> onBegan;
    std::function<void(const Touch&)> onMoved;
    std::function<void(const Touch&)> onEnded;
    std::function<void(const Touch&)> onCancelled;
    /// A claimed touch is not offered to the listeners below.
    bool swallow = true;
};

enum class KeyCode { Back, Other };

/// A released key. `name` is the key's name for other keys ("a", "space", "enter").
struct KeyEvent {
    KeyCode code = KeyCode::Other;
    std::string name;
};

/// Delivers touches and keys to the listeners of the running scene. Priority follows the
/// scene graph: what is drawn on top is asked first. Nothing is delivered during a fade.
class InputDispatcher {
public:
    explicit InputDispatcher(Director& director) : m_director(director) {}

    void addTouchListener(Node* node, TouchListener listener);
    void addKeyListener(Node* node, std::function<void(const KeyEvent&)> onReleased);
    void removeKeyListener(Node* node);
    /// Forgets every listener of `node` (called when it is destroyed).
    void removeListeners(Node* node);

    void touchBegan(const Touch& touch);
    void touchMoved(const Touch& touch);
    void touchEnded(const Touch& touch);
    void keyReleased(const KeyEvent& key);
    /// Every claimed touch is cancelled where it was last seen, and forgotten: for the moment
    /// the game goes to the background, after which its end may never come, or come unheard.
    void cancelTouches();
    /// How many fingers' touches have begun and been delivered since launch, claimed or not:
    /// how a scene learns that the child touched the screen anywhere.
    std::uint64_t touchesBegun() const { return m_touchesBegun; }
    /// How many keys have been released and delivered since launch.
    std::uint64_t keysReleased() const { return m_keysReleased; }
    /// Whether the last input delivered was a key other than the back key, not a finger.
    bool lastInputWasKey() const { return m_lastWasKey; }

private:
    struct Entry {
        Node* node;
        TouchListener listener;
        std::uint64_t serial;
    };
    struct Claim {
        int touchId;
        std::uint64_t serial;
        /// Where the touch was last seen: where a cancel finds it.
        Vec2 last;
    };

    bool accepting() const;
    Entry* findBySerial(std::uint64_t serial);
    /// The touch listeners of the running scene, top-most first.
    std::vector<std::uint64_t> listenersByPriority() const;
    /// Tells the listeners of `claims` that their touches are cancelled.
    void cancel(const std::vector<Claim>& claims);

    Director& m_director;
    std::vector<Entry> m_touch;
    std::map<Node*, std::function<void(const KeyEvent&)>> m_keys;
    std::vector<Claim> m_claims;
    std::uint64_t m_serials = 0;
    std::uint64_t m_touchesBegun = 0;
    std::uint64_t m_keysReleased = 0;
    bool m_lastWasKey = false;
};

} // namespace sp
