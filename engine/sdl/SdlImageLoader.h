#pragma once

#include "runtime/Viewport.h"
#include "services/ImageLoader.h"

#include <SDL.h>

#include <memory>
#include <optional>
#include <string>

namespace sp::sdl {

class BackgroundWorker;
struct PictureDecodes;
struct PictureDecode;

/// A picture of the window's loader: decoded on the loader's thread, turned into a texture of
/// one SDL renderer on the main thread. The texture goes with the last sprite that shows the
/// picture, and must go before the renderer does.
class SdlPicture final : public ImageData {
public:
    SdlPicture(std::shared_ptr<PictureDecodes> decodes, std::shared_ptr<PictureDecode> decode);
    ~SdlPicture() override;
    SdlPicture(const SdlPicture&) = delete;
    SdlPicture& operator=(const SdlPicture&) = delete;

    SDL_Renderer* renderer() const;
    /// The texture, waiting for the decode if it is still pending (a frame must draw the
    /// picture now); null when the picture did not decode.
    SDL_Texture* texture();
    /// Whether the file has no transparency at all (a JPEG): it may be copied without blending.
    bool opaque() const;
    /// The colour of a picture of one pixel (a part of one colour, stored so), once the texture
    /// is made.
    std::optional<SDL_Color> colour() const;
    /// The mean colours along the picture's sides, once the texture is made.
    EdgeColours edges() const;
    /// The file it is decoded from.
    const std::string& path() const;
    /// Whether the texture is made, so that drawing the picture waits for nothing.
    bool ready() const;

private:
    std::shared_ptr<PictureDecodes> m_decodes;
    std::shared_ptr<PictureDecode> m_decode;
};

/// A texture of `renderer` holding `decoded` (which stays the caller's); `opaque` tells whether
/// the picture has no alpha channel. Null when SDL cannot make one.
SDL_Texture* pictureTexture(SDL_Renderer* renderer, SDL_Surface* decoded, bool& opaque);

/// Whether `decoded` has no alpha channel (a JPEG): it may be copied without blending.
bool isOpaque(const SDL_Surface* decoded);

/// `decoded` (now the callee's) in ARGB8888, the format the textures keep, or null when it cannot
/// be converted. Safe on any thread: the loader's converts there, leaving the main thread a copy.
SDL_Surface* inTextureFormat(SDL_Surface* decoded);

/// A texture of `renderer` holding `argb` (ARGB8888; it stays the caller's): a copy of its
/// pixels. Null when SDL cannot make one.
SDL_Texture* argbTexture(SDL_Renderer* renderer, const SDL_Surface* argb);

/// The colour of `decoded` when it is one pixel, which the renderer may draw as a fill.
std::optional<SDL_Color> onePixelColour(SDL_Surface* decoded);

/// The mean colours along the sides of `decoded`.
EdgeColours edgeColours(SDL_Surface* decoded);

/// The window's picture loader. The texture cache asks it while a scene is built; it reads each
/// picture's size from its header at once and decodes the pixels on one background thread, so
/// the frame that builds a scene carries no decoding: the fade into the scene hides the rest.
/// The main thread turns finished decodes into textures between frames
/// (`makeFinishedTextures`); a frame that draws a picture still pending waits for it. A picture
/// whose header reads but whose pixels do not decode keeps its header's size and no texture
/// (the renderer reports it and draws the placeholder). Textures must go before `renderer`.
class SdlImageLoader final : public ImageLoader {
public:
    explicit SdlImageLoader(SDL_Renderer* renderer);
    /// Decodes not yet started are given up (a picture still shown decodes when drawn).
    ~SdlImageLoader() override;
    SdlImageLoader(const SdlImageLoader&) = delete;
    SdlImageLoader& operator=(const SdlImageLoader&) = delete;

    std::optional<LoadedImage> load(const std::string& path) override;
    /// Makes the textures of the decodes finished so far, freeing their decoded pixels.
    void makeFinishedTextures();
    /// Waits for every decode asked for so far and makes its texture.
    void finishAll();
    /// Returns once every decode asked for has run, making no texture: for tests, whose
    /// pictures must then fit in what the worker may hold at once.
    void drain();
    /// Decodes asked for whose textures are not made yet.
    std::size_t pending() const;

private:
    std::shared_ptr<PictureDecodes> m_decodes;
    std::unique_ptr<BackgroundWorker> m_worker;
};

} // namespace sp::sdl
