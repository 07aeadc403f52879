/*
 * Writes a scene's node tree as flat JSON, one object for each node, linked by ids. dumpNodes()
 * numbers the nodes from 1 in the order collectTree() gives them and adds fields that depend on
 * the kind, then the ones shared by all. Positions and boxes are in world coordinates, while
 * width, height, scale and rotation are the node's own.
 */
#include "headless/SceneDump.h"

#include "events/EventLog.h"
#include "scene/Label.h"
#include "scene/Menu.h"
#include "scene/ParticleSystem.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

#include <unordered_map>
#include <vector>

namespace sp {

namespace {

const char* kindName(NodeKind kind) {
    switch (kind) {
    case NodeKind::Scene:
        return "scene";
    case NodeKind::Layer:
        return "layer";
    case NodeKind::Node:
        return "node";
    case NodeKind::Sprite:
        return "sprite";
    case NodeKind::Label:
        return "label";
    case NodeKind::Menu:
        return "menu";
    case NodeKind::Button:
        return "button";
    case NodeKind::Particles:
        return "particles";
    }
    return "node";
}

std::string pair(double a, double b) {
    return "[" + JsonFields::number(a) + "," + JsonFields::number(b) + "]";
}

// The upright box around the four transformed corners. All four are needed once a node is turned:
// content 2 wide and 1 high, turned by 90 degrees, gives a box 1 wide and 2 high.
Rect worldBox(const Node& n) {
    const Transform t = n.nodeToWorld();
    const Size s = n.contentSize();
    const Vec2 corners[] = {t.apply({0, 0}), t.apply({s.width, 0}), t.apply({0, s.height}),
                            t.apply({s.width, s.height})};
    return boundsOf(std::begin(corners), std::end(corners));
}

} // namespace

std::string dumpNodes(const Scene& scene) {
    std::vector<Node*> nodes;
    // collectTree() needs a scene that is not const; the nodes are only read here.
    const_cast<Scene&>(scene).collectTree(nodes);
    std::unordered_map<const Node*, int> ids;
    std::string out = "[";
    for (Node* n : nodes) {
        // Taken before the node is entered, so the first id is 1 and 0 is left to mean "no
        // parent". A parent must come before its children: looking up an unknown one would add an
        // entry and shift the later ids.
        const int id = static_cast<int>(ids.size()) + 1;
        ids[n] = id;
        JsonFields f;
        f.integer("id", id)
            .integer("parent", n->parent() ? ids[n->parent()] : 0)
            .str("kind", kindName(n->kind()));
        switch (n->kind()) {
        case NodeKind::Sprite: {
            const auto* s = static_cast<const Sprite*>(n);
            // A sprite may have no picture, as those made by createEmpty().
            if (s->texture()) {
                f.str("image", s->imageName());
            } else {
                f.null("image");
            }
            break;
        }
        case NodeKind::Button: {
            const auto* b = static_cast<const MenuButton*>(n);
            f.str("image", b->normalImage()).str("pressed", b->pressedImage());
            break;
        }
        case NodeKind::Label: {
            const auto* l = static_cast<const Label*>(n);
            f.str("text", l->text()).str("font", l->font()).num("size", l->fontSize());
            break;
        }
        default:
            break;
        }
        // A position is relative to the parent, so the parent's transform is applied: under a
        // parent merely moved by (100, 50), a child at (10, 20) is at (110, 70).
        const Vec2 at =
            n->parent() ? n->parent()->nodeToWorld().apply(n->position()) : n->position();
        const Rect box = worldBox(*n);
        const Color c = n->color();
        f.num("x", at.x)
            .num("y", at.y)
            .num("w", n->contentSize().width)
            .num("h", n->contentSize().height);
        f.raw("box", "[" + JsonFields::number(box.left()) + "," + JsonFields::number(box.bottom()) +
                         "," + JsonFields::number(box.size.width) + "," +
                         JsonFields::number(box.size.height) + "]");
        f.boolean("visible", n->isVisible())
            .boolean("shown", n->isShown())
            .integer("opacity", n->opacity());
        f.raw("color", "[" + std::to_string(c.r) + "," + std::to_string(c.g) + "," +
                           std::to_string(c.b) + "]");
        f.raw("scale", pair(n->scaleX(), n->scaleY()))
            .num("rotation", n->rotation())
            .integer("z", n->zOrder());
        f.integer("actions", n->numberOfRunningActions());
        if (n->kind() == NodeKind::Particles) {
            f.boolean("active", static_cast<const ParticleSystem*>(n)->isActive());
        }
        // `out` holds just "[" before the first node, which therefore gets no comma.
        if (out.size() > 1) {
            out += ',';
        }
        // The field text carries one character ahead of its first field, which is dropped here.
        out += "{" + f.text().substr(1) + "}";
    }
    return out + "]";
}

} // namespace sp
