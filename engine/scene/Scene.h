#pragma once

#include "scene/Node.h"

#include <memory>
#include <string>

namespace sp {

class Layer;

/// The root of one screen; it usually holds one layer of one of the game's classes.
class Scene : public Node {
public:
    static std::unique_ptr<Scene> create(Engine& engine);

    explicit Scene(Engine& engine);
    NodeKind kind() const override { return NodeKind::Scene; }

    /// The first layer child, or nullptr for a scene without layer.
    Layer* layer() const;
    /// The class name of that layer; empty when there is none.
    std::string layerClassName() const;
};

} // namespace sp
