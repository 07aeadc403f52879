/*
 * Pictures load on the first request, and later requests for the same name get the same shared
 * object. A load tries the set of the current pixel scale, then the 1x set, and is converted to
 * design points with the manifest of the set it came from. Failures are cached as placeholders
 * too, so a name is not tried again until it is released. Changing the scale leaves cached entries
 * as they were.
 */
#include "scene/TextureCache.h"

#include "base/Log.h"
#include "services/AssetResolver.h"

namespace sp {

TexturePtr TextureCache::get(const std::string& name) {
    if (auto it = m_textures.find(name); it != m_textures.end()) {
        return it->second;
    }
    // Noted before loading, so names that turn out unreadable are listed too, and a picture
    // released and loaded again is listed twice.
    if (m_builds == 0) {
        m_loadedDuringPlay.push_back(name);
    }
    auto texture = std::make_shared<Texture>();
    texture->name = name;
    int scale = m_scale;
    std::optional<LoadedImage> image;
    if (m_assets.resolve(name)) { // a name outside the directory is refused (and logged) once
        image = load(name, scale);
        // `scale` drops together with the set: the manifest and the unit used below must match the
        // pixels that were actually read.
        if (!image && scale != 1) {
            scale = 1;
            image = load(name, scale);
        }
        if (!image) {
            m_log.log(LogPriority::Error, "assets", "missing or unreadable picture: " + name);
        }
    }
    if (image) {
        texture->size = image->size;
        texture->storedSize = image->size;
        texture->pixels = std::move(image->pixels);
        placeTrimmed(*texture, scale);
    } else {
        texture->size = kPlaceholderSize;
        texture->storedSize = kPlaceholderSize;
        texture->placeholder = true;
    }
    m_textures.emplace(name, texture);
    return texture;
}

std::optional<LoadedImage> TextureCache::load(const std::string& name, int scale) {
    const std::string inSet = scale == 1 ? name : std::string(kHighDensityFolder) + "/" + name;
    const std::optional<std::string> path = m_assets.resolve(inSet);
    return path ? m_loader.load(*path) : std::nullopt;
}

const TrimManifest& TextureCache::manifest(int scale) {
    // Once read, the manifest stays, even an empty one from an absent file, so each set's file is
    // opened at most once.
    std::optional<TrimManifest>& m = scale == 1 ? m_manifest : m_highDensityManifest;
    if (!m) {
        const std::string folder = scale == 1 ? "" : std::string(kHighDensityFolder) + "/";
        m = TrimManifest::read(m_assets.directory() + "/" + folder + TrimManifest::kFileName,
                               m_log);
    }
    return *m;
}

void TextureCache::placeTrimmed(Texture& texture, int scale) {
    // Pixels of the set to design points, once the picture is placed.
    struct ToPoints {
        Texture& t;
        float unit;
        // Runs on each return path, so untrimmed and mismatched pictures are converted as well. At
        // scale 2 the unit is 0.5, and a 200x100 file measures 100x50 points.
        ~ToPoints() {
            t.size = {t.size.width * unit, t.size.height * unit};
            t.storedSize = {t.storedSize.width * unit, t.storedSize.height * unit};
            t.storedOffset = t.storedOffset * unit;
            if (t.fill) {
                t.fill->offset = t.fill->offset * unit;
                t.fill->size = {t.fill->size.width * unit, t.fill->size.height * unit};
            }
        }
    } toPoints{texture, 1.0f / static_cast<float>(scale)};
    const TrimManifest::Entry* trim = manifest(scale).find(texture.name);
    if (!trim) {
        return;
    }
    // A part of one colour is stored as one pixel, stretched over the part the manifest names.
    const Size file = texture.storedSize;
    const Size stored = trim->storedSize.value_or(file);
    // Without a size in the manifest `stored` is the file's own size, so this holds and only the
    // bounds test below can fail.
    const bool stretchable = file == stored || (file.width == 1 && file.height == 1);
    const bool inside =
        trim->storedSize || (trim->offset.x + stored.width <= trim->fullSize.width &&
                             trim->offset.y + stored.height <= trim->fullSize.height);
    if (!stretchable || !inside) {
        // A manifest older than the picture: showing it whole is the safe guess.
        m_log.log(LogPriority::Error, "assets",
                  "picture " + texture.name + " does not fit where " + TrimManifest::kFileName +
                      " places it; shown whole");
        return;
    }
    texture.size = trim->fullSize;
    texture.storedOffset = trim->offset;
    texture.storedSize = stored;
    texture.fill = trim->fill;
}

void TextureCache::releaseUnused() {
    std::erase_if(m_textures, [this](const auto& entry) {
        // A count of 1 means that only the map still holds the picture.
        const bool unused = entry.second.use_count() == 1;
        if (unused && m_onRelease) {
            m_onRelease(entry.first);
        }
        return unused;
    });
}

} // namespace sp
