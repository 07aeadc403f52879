#pragma once

#include "scene/Node.h"

#include <memory>
#include <string>

namespace sp {

/// What a label is made of.
struct LabelDef {
    std::string text;
    /// A font file in the assets directory, or the system font "Arial".
    std::string font;
    float size = 32.0f;
    Color color = Color::white();
};

/// A line of text. Anchored at its centre; its content size is the text's measured size.
/// The text colour is the node's tint.
class Label : public Node {
public:
    static std::unique_ptr<Label> create(Engine& engine, const LabelDef& def);

    Label(Engine& engine, LabelDef def);
    NodeKind kind() const override { return NodeKind::Label; }

    const std::string& text() const { return m_text; }
    /// Changes the text and measures it again; an unchanged text costs nothing.
    void setText(const std::string& text);
    const std::string& font() const { return m_font; }
    /// The font file the text is drawn with, inside the assets directory.
    const std::string& fontPath() const { return m_fontPath; }
    float fontSize() const { return m_size; }

    void draw(Renderer& renderer, const Transform& world) const override;

private:
    void measure();

    std::string m_text;
    std::string m_font;
    std::string m_fontPath;
    float m_size;
};

} // namespace sp
