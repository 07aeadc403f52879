#pragma once

#include "base/Color.h"
#include "base/Rect.h"
#include "base/Size.h"
#include "base/Transform.h"
#include "base/Vec2.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sp {

class Action;
class Engine;
class Renderer;

/// What a node is, as the script runner's dump names it.
enum class NodeKind { Scene, Layer, Node, Sprite, Label, Menu, Button, Particles };

/// An element of the scene graph. The tree owns its nodes: a child added to a parent lives
/// until it is removed or its parent is destroyed; callers keep plain pointers.
///
/// Transform: position, then rotation (degrees, clockwise), then scale, then minus anchor x
/// content size. A child's position is in its parent's own coordinates, whose origin is the
/// parent's lower-left corner.
class Node {
public:
    explicit Node(Engine& engine);
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    Engine& engine() const { return *m_engine; }
    virtual NodeKind kind() const { return NodeKind::Node; }

    // --- tree ---------------------------------------------------------------------------
    /// Adds `child` at z-order `z`; equal z keeps the order of adding. Returns the child.
    template <typename T> T* addChild(std::unique_ptr<T> child, int z = 0) {
        T* raw = child.get();
        adopt(std::unique_ptr<Node>(std::move(child)), z);
        return raw;
    }
    /// Detaches this node from its parent and destroys it once the current frame is over,
    /// so pointers to it stay valid until then.
    void removeFromParent();
    /// Detaches this node and hands it to the caller (for re-parenting).
    std::unique_ptr<Node> detachFromParent();
    Node* parent() const { return m_parent; }
    const std::vector<std::unique_ptr<Node>>& children() const { return m_children; }
    /// Children in drawing order: by z-order, then by order of adding.
    std::vector<Node*> sortedChildren() const;

    // --- geometry -----------------------------------------------------------------------
    Vec2 position() const { return m_position; }
    void setPosition(Vec2 p) { m_position = p; }
    /// Anchor as a fraction of the content size; (0, 0) by default, centre for sprites and labels.
    Vec2 anchor() const { return m_anchor; }
    void setAnchor(Vec2 a) { m_anchor = a; }
    Size contentSize() const { return m_contentSize; }
    void setContentSize(Size s) { m_contentSize = s; }
    float scaleX() const { return m_scaleX; }
    float scaleY() const { return m_scaleY; }
    /// Uniform scale; reading it gives the x scale.
    float scale() const { return m_scaleX; }
    void setScale(float s) { m_scaleX = m_scaleY = s; }
    void setScaleX(float s) { m_scaleX = s; }
    void setScaleY(float s) { m_scaleY = s; }
    float rotation() const { return m_rotation; }
    void setRotation(float degrees) { m_rotation = degrees; }

    /// From this node's own coordinates to its parent's.
    Transform nodeToParent() const;
    /// From this node's own coordinates to the scene's (the world).
    Transform nodeToWorld() const;
    Vec2 convertToNodeSpace(Vec2 world) const { return nodeToWorld().inverse().apply(world); }
    /// The content rectangle through this node's transform, in its parent's coordinates.
    Rect boundingBox() const;

    // --- look ---------------------------------------------------------------------------
    int zOrder() const { return m_zOrder; }
    /// Changes the z-order; the node keeps its order of adding among equal z.
    void setZOrder(int z) { m_zOrder = z; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool v) { m_visible = v; }
    /// Visible and every ancestor visible.
    bool isShown() const;
    /// 0 to 255; the node's own, not inherited by its children.
    std::uint8_t opacity() const { return m_opacity; }
    void setOpacity(std::uint8_t o) { m_opacity = o; }
    Color color() const { return m_color; }
    void setColor(Color c) { m_color = c; }

    // --- actions ------------------------------------------------------------------------
    /// Starts `action` on this node now; it first advances in the next frame.
    Action* runAction(std::unique_ptr<Action> action);
    /// Stops every action of this node where it is.
    void stopAllActions();
    /// Actions still running (stopped and finished ones excluded).
    int numberOfRunningActions() const;

    // --- scheduled callbacks ------------------------------------------------------------
    using TimerCallback = std::function<void(float dt)>;
    /// Calls `callback` every `intervalSec`; the first call comes one interval from now.
    void schedule(TimerCallback callback, float intervalSec);
    void unscheduleAll();

    /// Stops the actions and scheduled callbacks of this node and of all its descendants.
    void cleanup();

    // --- frame, used by the director ------------------------------------------------------
    void stepTimers(double dt, std::uint64_t frame);
    void stepActions(double dt, std::uint64_t frame);
    /// This node and its descendants, parents before children, children in drawing order.
    void collectTree(std::vector<Node*>& out);
    /// Calls `fn` on this node and its descendants in the order they are drawn: children with
    /// negative z before their parent, the others after it.
    void visitInDrawOrder(const std::function<void(Node&)>& fn);
    /// Per-frame work of the node itself (particles move); nothing for most nodes.
    virtual void update(double) {}
    /// Draws the node itself (not its children).
    virtual void draw(Renderer&, const Transform& /*world*/) const {}

private:
    struct RunningAction;
    struct Timer;

    void adopt(std::unique_ptr<Node> child, int z);

    Engine* m_engine;
    Node* m_parent = nullptr;
    std::vector<std::unique_ptr<Node>> m_children;
    std::uint64_t m_arrival = 0;

    Vec2 m_position;
    Vec2 m_anchor;
    Size m_contentSize;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    float m_rotation = 0.0f;
    int m_zOrder = 0;
    bool m_visible = true;
    std::uint8_t m_opacity = 255;
    Color m_color;

    std::vector<std::unique_ptr<RunningAction>> m_actions;
    std::vector<std::unique_ptr<Timer>> m_timers;
};

} // namespace sp
