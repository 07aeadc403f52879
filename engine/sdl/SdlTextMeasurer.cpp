/*
 * Measures text with SDL_ttf, and approximately when the font is unreadable or SDL_ttf fails.
 */
#include "sdl/SdlTextMeasurer.h"

#include <SDL_ttf.h>

namespace sp::sdl {

Size SdlTextMeasurer::measure(const std::string& text, const std::string& fontPath,
                              float fontSize) {
    TTF_Font* font = m_fonts.get(fontPath, fontSize);
    if (!font) {
        return m_fallback.measure(text, fontPath, fontSize);
    }
    int w = 0, h = 0;
    // An empty text skips SDL_ttf and keeps width 0, but still takes a line's height.
    if (!text.empty() && TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) {
        return m_fallback.measure(text, fontPath, fontSize);
    }
    return {static_cast<float>(w), static_cast<float>(TTF_FontHeight(font))};
}

} // namespace sp::sdl
