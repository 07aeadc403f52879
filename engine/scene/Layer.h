#pragma once

#include "scene/Node.h"

#include <map>
#include <string>

namespace sp {

struct KeyEvent;

/// A full-screen node that a scene holds; the game's scene classes derive from it.
class Layer : public Node {
public:
    explicit Layer(Engine& engine);
    NodeKind kind() const override { return NodeKind::Layer; }

    /// The game's name of this layer's class ("Home", "Play1", ...); empty for a plain layer.
    virtual const char* className() const { return ""; }

    /// Lets key events reach `onKeyReleased` while this layer's scene runs.
    void setKeyboardEnabled(bool enabled);
    virtual void onKeyReleased(const KeyEvent&) {}
    /// A result the platform side reports to the running scene (a string-keyed map).
    virtual void onPlatformResult(const std::map<std::string, std::string>&) {}
};

} // namespace sp
