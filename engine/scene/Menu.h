#pragma once

#include "scene/Node.h"
#include "scene/Texture.h"

#include <functional>
#include <memory>
#include <string>

namespace sp {

class MenuButton;

/// A node that turns touches on its buttons into their callbacks. It claims (and swallows) a
/// touch that begins on a shown, enabled button; the button shows its pressed picture while
/// the finger stays on it, and calls back when the touch ends on it.
class Menu : public Node {
public:
    static std::unique_ptr<Menu> create(Engine& engine);

    explicit Menu(Engine& engine);
    NodeKind kind() const override { return NodeKind::Menu; }

    MenuButton* addButton(std::unique_ptr<MenuButton> button, int z = 0) {
        return addChild(std::move(button), z);
    }

private:
    MenuButton* buttonAt(Vec2 world) const;

    MenuButton* m_tracked = nullptr;
};

/// What a menu button is made of.
struct MenuButtonDef {
    std::string normal;
    /// Empty: the normal picture serves for both states.
    std::string pressed;
    Vec2 position;
    std::function<void(MenuButton* sender)> callback;
};

/// An image button in a menu; anchored at its centre, sized like its normal picture.
class MenuButton : public Node {
public:
    static std::unique_ptr<MenuButton> create(Engine& engine, const MenuButtonDef& def);

    MenuButton(Engine& engine, const MenuButtonDef& def);
    NodeKind kind() const override { return NodeKind::Button; }

    const std::string& normalImage() const { return m_normal->name; }
    const std::string& pressedImage() const { return m_pressed->name; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected) { m_selected = selected; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    void setCallback(std::function<void(MenuButton*)> callback) {
        m_callback = std::move(callback);
    }
    void activate();

    void draw(Renderer& renderer, const Transform& world) const override;

private:
    TexturePtr m_normal;
    TexturePtr m_pressed;
    std::function<void(MenuButton*)> m_callback;
    bool m_selected = false;
    bool m_enabled = true;
};

} // namespace sp
