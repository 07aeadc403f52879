#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>

struct _TTF_Font;

namespace sp {
class Logger;
}

namespace sp::sdl {

/// TrueType fonts opened once per file and pixel size. Holds SDL_ttf initialised for its own
/// lifetime (SDL_ttf counts its users), so it works without a display.
class FontCache {
public:
    /// `log` hears of each unreadable font file once; it must outlive the cache.
    explicit FontCache(Logger& log);
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    /// The font at `path` in `size` points (whole pixels, at least 1); null when the file cannot
    /// be opened. A failure is remembered, so a file is tried and reported once.
    _TTF_Font* get(const std::string& path, float size);

    static int pixelSize(float size);

private:
    using Key = std::pair<std::string, int>;
    Logger& m_log;
    std::map<Key, _TTF_Font*> m_fonts;
    std::set<std::string> m_reported;
    bool m_ready = false;
};

} // namespace sp::sdl
