#pragma once

#include "scene/Node.h"
#include "scene/Texture.h"

#include <memory>
#include <string>

namespace sp {

/// A picture. Anchored at its centre; its content size is the picture's size.
class Sprite : public Node {
public:
    /// A sprite showing the picture `file` (a placeholder, logged, when it cannot be read).
    static std::unique_ptr<Sprite> create(Engine& engine, const std::string& file);
    /// A sprite without picture: an invisible anchor for actions or children.
    static std::unique_ptr<Sprite> createEmpty(Engine& engine);

    explicit Sprite(Engine& engine);
    NodeKind kind() const override { return NodeKind::Sprite; }

    /// Shows `texture`; position, anchor, scale, rotation, content size and actions stay.
    void setTexture(TexturePtr texture) { m_texture = std::move(texture); }
    const TexturePtr& texture() const { return m_texture; }
    /// Name of the picture now shown, empty for a sprite without picture.
    std::string imageName() const { return m_texture ? m_texture->name : std::string(); }

    void draw(Renderer& renderer, const Transform& world) const override;

private:
    TexturePtr m_texture;
};

} // namespace sp
