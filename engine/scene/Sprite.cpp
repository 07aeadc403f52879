/*
 * Ties a picture from the texture cache to a node centred on its anchor, and draws it stretched
 * over the node's content size.
 */
#include "scene/Sprite.h"

#include "runtime/Engine.h"
#include "runtime/Renderer.h"

namespace sp {

Sprite::Sprite(Engine& engine) : Node(engine) {
    setAnchor({0.5f, 0.5f});
}

std::unique_ptr<Sprite> Sprite::create(Engine& engine, const std::string& file) {
    auto sprite = std::make_unique<Sprite>(engine);
    sprite->m_texture = engine.textures().get(file);
    // The cache returns a placeholder rather than null, so the texture can be dereferenced here.
    sprite->setContentSize(sprite->m_texture->size);
    return sprite;
}

std::unique_ptr<Sprite> Sprite::createEmpty(Engine& engine) {
    return std::make_unique<Sprite>(engine);
}

void Sprite::draw(Renderer& renderer, const Transform& world) const {
    if (m_texture) {
        renderer.drawTexture(*m_texture, world, contentSize(), color(), opacity());
    }
}

} // namespace sp
