/*
 * Opens fonts on demand and keeps them until the cache goes, failures included. If the font
 * library does not start, that is logged once and every lookup gives null.
 */
#include "sdl/FontCache.h"

#include "base/Log.h"
#include "runtime/TextCache.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

namespace sp::sdl {

FontCache::FontCache(Logger& log) : m_log(log), m_ready(TTF_Init() == 0) {
    if (!m_ready) {
        m_log.log(LogPriority::Error, "text",
                  std::string("cannot start the font library: ") + TTF_GetError());
    }
}

FontCache::~FontCache() {
    // Fonts have to be closed before the library is shut down.
    for (auto& [key, font] : m_fonts) {
        if (font) {
            TTF_CloseFont(font);
        }
    }
    if (m_ready) {
        TTF_Quit();
    }
}

int FontCache::pixelSize(float size) {
    return fontPixelSize(size);
}

TTF_Font* FontCache::get(const std::string& path, float size) {
    // Sizes that come to the same pixel size share one font. The cache owns it, so callers must
    // not close it.
    const Key key{path, pixelSize(size)};
    if (auto it = m_fonts.find(key); it != m_fonts.end()) {
        return it->second;
    }
    TTF_Font* font = m_ready && !path.empty() ? TTF_OpenFont(path.c_str(), key.second) : nullptr;
    // Reports go by path alone, so a bad file asked for in a second size is tried again but not
    // logged again.
    if (!font && m_ready && m_reported.insert(path).second) {
        m_log.log(LogPriority::Error, "text",
                  "unreadable font " + (path.empty() ? std::string("(no file)") : path) + ": " +
                      (path.empty() ? "not in the assets directory" : TTF_GetError()));
    }
    m_fonts.emplace(key, font);
    return font;
}

} // namespace sp::sdl
