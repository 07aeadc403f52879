/*
 * Small stateless helpers: each works only on the sprite, node or store it is handed and keeps
 * nothing between calls.
 */
#include "kit/Animations.h"

#include "action/Actions.h"
#include "runtime/Engine.h"
#include "scene/Sprite.h"
#include "services/SettingsStore.h"
#include "shell/SettingsKeys.h"

namespace sugarplum {

void Animations::changetexture(sp::Sprite* sprite, const std::string& file) {
    sp::TexturePtr texture = sprite->engine().textures().get(file);
    // The size is read before the move below, which leaves `texture` empty.
    sprite->setContentSize(texture->size);
    sprite->setTexture(std::move(texture));
}

sp::Rect Animations::rectSize(const sp::Node* sprite, int dx, int dy, int dw, int dh) {
    const sp::Vec2 p = sprite->position();
    const sp::Size s = sprite->contentSize();
    // A 100 x 60 sprite at (200, 100) with dx 10 and dw -20 gives the corner (160, 70) and the
    // size 80 x 60.
    return {
        {p.x - s.width / 2 + static_cast<float>(dx), p.y - s.height / 2 + static_cast<float>(dy)},
        {s.width + static_cast<float>(dw), s.height + static_cast<float>(dh)}};
}

void Animations::scaleUpDown2(sp::Node* node) {
    node->runAction(sp::act::repeatForever(
        sp::act::sequence(sp::act::scaleTo(1.0, 0.9f), sp::act::scaleTo(1.0, 1.1f))));
}

void Animations::unlockScene(sp::Engine& engine) {
    sp::SettingsStore& store = engine.store();
    const int selected = store.getInt(keys::kSelectedLevel, 0);
    // A missing key reads as 0, so a fresh store is left untouched.
    if (store.getInt(keys::kHighestLevel, 0) < selected) {
        store.setInt(keys::kHighestLevel, selected);
    }
}

} // namespace sugarplum
