#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>

namespace sp {

/// Fonts are drawn in whole pixels, at least one.
inline int fontPixelSize(float size) {
    return std::max(1, static_cast<int>(std::lround(size)));
}

/// Rendered texts of a renderer, one per font, pixel size and text, each made once and dropped
/// when it has not been drawn for a while: a clock or a score changes its text every second, and
/// each text is rendered once, not every frame. `Handle` is the backend's texture.
template <class Handle> class TextCache {
public:
    struct Text {
        Handle texture{};
        float width = 0, height = 0;
        std::uint64_t lastFrame = 0;
    };

    /// Texts not drawn for this many frames are dropped.
    static constexpr std::uint64_t kKeepFrames = 120;

    /// Counts a frame; texts drawn from now on are drawn in it.
    void beginFrame() { ++m_frame; }

    /// The text kept for these, or the one `render(pixelSize, text)` makes (returning false when it
    /// cannot, and then nothing is kept); null when there is none.
    template <class Render>
    const Text* get(const std::string& fontPath, float size, const std::string& value,
                    Render&& render) {
        std::string key = fontPath;
        key += '\x1f';
        key += std::to_string(fontPixelSize(size));
        key += '\x1f';
        key += value;
        if (auto it = m_texts.find(key); it != m_texts.end()) {
            it->second.lastFrame = m_frame;
            return &it->second;
        }
        Text made;
        if (!render(fontPixelSize(size), made)) {
            return nullptr;
        }
        made.lastFrame = m_frame;
        return &m_texts.emplace(std::move(key), made).first->second;
    }

    /// Drops the texts not drawn lately, handing each texture to `release`.
    template <class Release> void evictStale(Release&& release) {
        std::erase_if(m_texts, [&](auto& entry) {
            const bool stale = m_frame - entry.second.lastFrame > kKeepFrames;
            if (stale) {
                release(entry.second.texture);
            }
            return stale;
        });
    }

    /// Hands every texture to `release` and keeps none.
    template <class Release> void clear(Release&& release) {
        for (auto& [key, text] : m_texts) {
            release(text.texture);
        }
        m_texts.clear();
    }

    std::size_t size() const { return m_texts.size(); }

private:
    std::uint64_t m_frame = 0;
    std::unordered_map<std::string, Text> m_texts;
};

} // namespace sp
