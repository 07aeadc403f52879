#pragma once

#include "scene/Texture.h"
#include "scene/TrimManifest.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sp {

class AssetResolver;
class ImageLoader;
class Logger;

/// Pictures by file name. A picture loads once and is shared; a missing or unreadable one is
/// logged with its name and replaced by a placeholder, so the game keeps running. A picture the
/// assets store trimmed (see TrimManifest) keeps the whole picture's size.
class TextureCache {
public:
    /// Size of the placeholder drawn for a picture that cannot be read.
    static constexpr Size kPlaceholderSize{64, 64};

    TextureCache(AssetResolver& assets, ImageLoader& loader, Logger& log)
        : m_assets(assets), m_loader(loader), m_log(log) {}

    TexturePtr get(const std::string& name);
    /// Pictures loaded from now on come from the set drawn at `scale` pixels a design point: 1
    /// is the assets directory itself, 2 its folder kHighDensityFolder (the same names and
    /// layout, and a trim manifest of its own in its pixels). A picture missing there is taken
    /// from the 1x set. Sizes stay in design points either way.
    void setPixelScale(int scale) { m_scale = scale >= 2 ? 2 : 1; }
    int pixelScale() const { return m_scale; }
    static constexpr const char* kHighDensityFolder = "2x";
    /// Releases the pictures that no sprite uses any more, telling the release listener.
    void releaseUnused();
    /// Told the name of each released picture (a renderer drops its pixels).
    void setReleaseListener(std::function<void(const std::string&)> listener) {
        m_onRelease = std::move(listener);
    }
    std::size_t size() const { return m_textures.size(); }

    /// Marks a scene build for as long as it lives: pictures loaded meanwhile are the scene's
    /// own, loaded before it plays. Scopes may nest (a scene built while another one builds).
    class SceneBuild {
    public:
        explicit SceneBuild(TextureCache& cache) : m_cache(cache) { ++m_cache.m_builds; }
        ~SceneBuild() { --m_cache.m_builds; }
        SceneBuild(const SceneBuild&) = delete;
        SceneBuild& operator=(const SceneBuild&) = delete;

    private:
        TextureCache& m_cache;
    };
    /// Pictures first loaded outside any scene build, in order: each of them was decoded in
    /// the middle of play (in the window, the frame that first draws it waits for its decode).
    const std::vector<std::string>& loadedDuringPlay() const { return m_loadedDuringPlay; }

private:
    /// Gives a picture stored trimmed its whole size and the place of its stored part, in
    /// pixels of the set of `scale`.
    void placeTrimmed(Texture& texture, int scale);
    const TrimManifest& manifest(int scale);
    /// The picture `name` of the set of `scale`, if it can be read.
    std::optional<LoadedImage> load(const std::string& name, int scale);

    AssetResolver& m_assets;
    ImageLoader& m_loader;
    Logger& m_log;
    std::map<std::string, std::shared_ptr<Texture>> m_textures;
    std::function<void(const std::string&)> m_onRelease;
    /// Read at the first picture asked for, one for each set.
    std::optional<TrimManifest> m_manifest;
    std::optional<TrimManifest> m_highDensityManifest;
    int m_scale = 1;
    int m_builds = 0;
    std::vector<std::string> m_loadedDuringPlay;
};

} // namespace sp
