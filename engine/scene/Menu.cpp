/*
 * Turns touches into button callbacks through one touch listener, registered when the menu is
 * built. The handlers share m_tracked: it is set when a touch begins on a button, consulted on
 * moves, and cleared when the touch ends or is cancelled. One pointer is enough because the
 * dispatcher gives a listener one touch at a time.
 */
#include "scene/Menu.h"

#include "runtime/Engine.h"
#include "runtime/Renderer.h"

namespace sp {

namespace {
// A tracked button may have been removed since the touch began; its pointer is then stale.
bool holds(const Node& menu, const MenuButton* button) {
    // Only addresses are compared, so a stale pointer is never dereferenced here.
    for (const auto& child : menu.children()) {
        if (child.get() == button) {
            return true;
        }
    }
    return false;
}
} // namespace

std::unique_ptr<Menu> Menu::create(Engine& engine) {
    return std::make_unique<Menu>(engine);
}

Menu::Menu(Engine& engine) : Node(engine) {
    TouchListener listener;
    listener.onBegan = [this](const Touch& touch) {
        m_tracked = buttonAt(touch.location);
        if (!m_tracked) {
            // Refusing the touch leaves it to listeners below the menu.
            return false;
        }
        m_tracked->setSelected(true);
        return true;
    };
    listener.onMoved = [this](const Touch& touch) {
        if (m_tracked && !holds(*this, m_tracked)) {
            m_tracked = nullptr;
        }
        if (m_tracked) {
            // Sliding off releases the button and sliding back presses it again; another button
            // under the finger never takes over.
            m_tracked->setSelected(buttonAt(touch.location) == m_tracked);
        }
    };
    listener.onEnded = [this](const Touch& touch) {
        MenuButton* button = m_tracked && holds(*this, m_tracked) ? m_tracked : nullptr;
        // Cleared before activate(), so the menu's state is settled when the callback runs.
        m_tracked = nullptr;
        if (button) {
            button->setSelected(false);
            if (buttonAt(touch.location) == button) {
                button->activate();
            }
        }
    };
    listener.onCancelled = [this](const Touch&) {
        if (m_tracked && holds(*this, m_tracked)) {
            m_tracked->setSelected(false);
        }
        m_tracked = nullptr;
    };
    engine.input().addTouchListener(this, std::move(listener));
}

MenuButton* Menu::buttonAt(Vec2 world) const {
    // Bounding boxes of the buttons are in the menu's coordinates, so the point is converted once
    // for all of them.
    const Vec2 local = convertToNodeSpace(world);
    auto sorted = sortedChildren();
    // What is drawn on top is asked first.
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
        if ((*it)->kind() != NodeKind::Button) {
            continue;
        }
        auto* button = static_cast<MenuButton*>(*it);
        // A hidden or disabled button is passed over, so one beneath it can still be hit.
        if (button->isEnabled() && button->isShown() && button->boundingBox().contains(local)) {
            return button;
        }
    }
    return nullptr;
}

std::unique_ptr<MenuButton> MenuButton::create(Engine& engine, const MenuButtonDef& def) {
    return std::make_unique<MenuButton>(engine, def);
}

MenuButton::MenuButton(Engine& engine, const MenuButtonDef& def)
    : Node(engine), m_callback(def.callback) {
    m_normal = engine.textures().get(def.normal);
    m_pressed = def.pressed.empty() ? m_normal : engine.textures().get(def.pressed);
    setAnchor({0.5f, 0.5f});
    // Taken from the normal picture only; a pressed picture of another size is drawn into the same
    // rectangle.
    setContentSize(m_normal->size);
    setPosition(def.position);
}

void MenuButton::activate() {
    if (m_callback) {
        // The callback may replace the scene; keep it alive for the duration of the call.
        auto callback = m_callback;
        callback(this);
    }
}

void MenuButton::draw(Renderer& renderer, const Transform& world) const {
    renderer.drawTexture(m_selected ? *m_pressed : *m_normal, world, contentSize(), color(),
                         opacity());
}

} // namespace sp
