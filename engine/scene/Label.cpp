/*
 * Keeps a label's text, font and size, and derives its content size from them. The constructor
 * resolves the font file and measures once, setText measures again when the text differs, and
 * drawing is handed to the renderer.
 */
#include "scene/Label.h"

#include "runtime/Engine.h"
#include "runtime/Renderer.h"
#include "services/TextMeasurer.h"

namespace sp {

namespace {
// The platform's system font ships as a file of the same name.
std::string fontFileOf(const std::string& font) {
    // "Arial" becomes "Arial.ttf"; a name containing a dot is kept.
    return font.find('.') == std::string::npos ? font + ".ttf" : font;
}
} // namespace

std::unique_ptr<Label> Label::create(Engine& engine, const LabelDef& def) {
    return std::make_unique<Label>(engine, def);
}

Label::Label(Engine& engine, LabelDef def)
    : Node(engine), m_text(std::move(def.text)), m_font(std::move(def.font)), m_size(def.size) {
    setAnchor({0.5f, 0.5f});
    setColor(def.color);
    // Must precede measure(), which reads m_fontPath; an unresolved font leaves it empty.
    m_fontPath = engine.assets().resolve(fontFileOf(m_font)).value_or(std::string());
    measure();
}

void Label::setText(const std::string& text) {
    if (text != m_text) {
        m_text = text;
        measure();
    }
}

void Label::measure() {
    setContentSize(engine().text().measure(m_text, m_fontPath, m_size));
}

void Label::draw(Renderer& renderer, const Transform& world) const {
    renderer.drawLabel(*this, world);
}

} // namespace sp
