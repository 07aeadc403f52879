/*
 * Loads pictures on first request and shares them by name. A loaded picture is checked against the
 * trim manifest, which may enlarge its size beyond the file's own; a failed one becomes a
 * placeholder. Entries stay until releaseUnused finds that the cache is their last owner.
 */
#include "scene/TextureCache.h"

#include "base/Log.h"
#include "services/AssetResolver.h"

namespace sp {

TexturePtr TextureCache::get(const std::string& name) {
    if (auto it = m_textures.find(name); it != m_textures.end()) {
        return it->second;
    }
    if (m_builds == 0) {
        m_loadedDuringPlay.push_back(name);
    }
    auto texture = std::make_shared<Texture>();
    texture->name = name;
    std::optional<LoadedImage> image;
    if (auto path = m_assets.resolve(name)) {
        image = m_loader.load(*path);
        if (!image) {
            m_log.log(LogPriority::Error, "assets", "missing or unreadable picture: " + name);
        }
    }
    if (image) {
        texture->size = image->size;
        texture->storedSize = image->size;
        texture->pixels = std::move(image->pixels);
        placeTrimmed(*texture);
    } else {
        texture->size = kPlaceholderSize;
        texture->storedSize = kPlaceholderSize;
        texture->placeholder = true;
    }
    // Placeholders are stored too, so a picture that failed is not tried or logged again until its
    // entry is released.
    m_textures.emplace(name, texture);
    return texture;
}

void TextureCache::placeTrimmed(Texture& texture) {
    // Read once: even an empty manifest fills the optional.
    if (!m_manifest) {
        m_manifest =
            TrimManifest::read(m_assets.directory() + "/" + TrimManifest::kFileName, m_log);
    }
    const TrimManifest::Entry* trim = m_manifest->find(texture.name);
    if (!trim) {
        return;
    }
    // A part of one colour is stored as one pixel, stretched over the part the manifest names.
    const Size file = texture.storedSize;
    const Size stored = trim->storedSize.value_or(file);
    // The file must match the stored size or be a single pixel. A 1 by 1 file placed at 10, 20 and
    // stretched over 30 by 40 fits a full picture of 100 by 80, as 40 and 60 stay within it.
    const bool stretchable = file == stored || (file.width == 1 && file.height == 1);
    if (!stretchable || trim->offset.x + stored.width > trim->fullSize.width ||
        trim->offset.y + stored.height > trim->fullSize.height) {
        // A manifest older than the picture: showing it whole is the safe guess.
        m_log.log(LogPriority::Error, "assets",
                  "picture " + texture.name + " does not fit where " + TrimManifest::kFileName +
                      " places it; shown whole");
        return;
    }
    texture.size = trim->fullSize;
    texture.storedOffset = trim->offset;
    texture.storedSize = stored;
}

void TextureCache::releaseUnused() {
    std::erase_if(m_textures, [this](const auto& entry) {
        // A count of 1 is the map's own pointer. The listener runs while the map is being walked,
        // so it must not load or release pictures.
        const bool unused = entry.second.use_count() == 1;
        if (unused && m_onRelease) {
            m_onRelease(entry.first);
        }
        return unused;
    });
}

} // namespace sp
