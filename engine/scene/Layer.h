#pragma once

#include "scene/Node.h"
#include "scene/Texture.h"

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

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
    /// Called once, when this layer's scene has become the running one and the change has been
    /// announced: what the scene starts for the world outside it (its music) starts here.
    virtual void onEnter() {}
    /// A result the platform side reports to the running scene (a string-keyed map).
    virtual void onPlatformResult(const std::map<std::string, std::string>&) {}

    /// Loads pictures this layer shows only later, by name (one swapped in by a timeline), so
    /// that they are decoded with its scene, before they show; they stay loaded while the layer
    /// lives.
    void keepPictures(std::initializer_list<const char*> files);
    void keepPicture(const std::string& file);

private:
    std::vector<TexturePtr> m_keptPictures;
};

} // namespace sp
