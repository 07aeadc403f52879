#include "sdl/SdlImageLoader.h"

#include "sdl/BackgroundWorker.h"
#include "sdl/PictureDecoder.h"
#include "services/PictureCheck.h"

#include <SDL_image.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

namespace sp::sdl {

namespace {

/// Decoded pixels the worker may hold at once, waiting for their textures: one screenful.
constexpr std::size_t kHeldBytes = std::size_t{1096} * 640 * 4;

std::size_t decodedBytes(Size size) {
    return static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height) * 4;
}

} // namespace

SDL_Surface* inTextureFormat(SDL_Surface* decoded) {
    if (decoded->format->format == SDL_PIXELFORMAT_ARGB8888) {
        return decoded;
    }
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(decoded);
    return argb;
}

SDL_Texture* argbTexture(SDL_Renderer* renderer, const SDL_Surface* argb) {
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_STATIC, argb->w, argb->h);
    if (texture && SDL_UpdateTexture(texture, nullptr, argb->pixels, argb->pitch) != 0) {
        SDL_DestroyTexture(texture);
        return nullptr;
    }
    return texture;
}

bool isOpaque(const SDL_Surface* decoded) {
    return !SDL_ISPIXELFORMAT_ALPHA(decoded->format->format);
}

SDL_Texture* pictureTexture(SDL_Renderer* renderer, SDL_Surface* decoded, bool& opaque) {
    opaque = isOpaque(decoded);
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) {
        return nullptr;
    }
    SDL_Texture* texture = argbTexture(renderer, argb);
    SDL_FreeSurface(argb);
    return texture;
}

std::optional<SDL_Color> onePixelColour(SDL_Surface* decoded) {
    std::uint32_t argb = 0;
    if (decoded->w != 1 || decoded->h != 1 ||
        SDL_ConvertPixels(1, 1, decoded->format->format, decoded->pixels, decoded->pitch,
                          SDL_PIXELFORMAT_ARGB8888, &argb, 4) != 0) {
        return std::nullopt;
    }
    return SDL_Color{static_cast<Uint8>(argb >> 16), static_cast<Uint8>(argb >> 8),
                     static_cast<Uint8>(argb), static_cast<Uint8>(argb >> 24)};
}

EdgeColours edgeColours(SDL_Surface* decoded) {
    EdgeColours edges;
    if (!decoded || decoded->w <= 0 || decoded->h <= 0 || SDL_MUSTLOCK(decoded)) {
        return edges;
    }
    const int bpp = decoded->format->BytesPerPixel;
    auto at = [&](int x, int y) {
        const auto* p =
            static_cast<const std::uint8_t*>(decoded->pixels) + y * decoded->pitch + x * bpp;
        Uint32 pixel = 0;
        std::memcpy(&pixel, p, static_cast<std::size_t>(bpp)); // formats of SDL_image: LSB first
        SDL_Color c{};
        SDL_GetRGBA(pixel, decoded->format, &c.r, &c.g, &c.b, &c.a);
        return c;
    };
    auto mean = [&](int x0, int y0, int dx, int dy, int n) {
        std::uint64_t r = 0, g = 0, b = 0, a = 0, seen = 0;
        for (int i = 0; i < n; ++i) {
            const SDL_Color c = at(x0 + i * dx, y0 + i * dy);
            r += c.r * c.a;
            g += c.g * c.a;
            b += c.b * c.a;
            a += c.a;
            seen += c.a > 0 ? 1 : 0;
        }
        EdgeColours::Rgba out;
        if (a > 0) {
            out = {static_cast<std::uint8_t>(r / a), static_cast<std::uint8_t>(g / a),
                   static_cast<std::uint8_t>(b / a), static_cast<std::uint8_t>(a / seen)};
        }
        return out;
    };
    const int w = decoded->w, h = decoded->h;
    edges.side[static_cast<int>(Viewport::Side::Top)] = mean(0, 0, 1, 0, w);
    edges.side[static_cast<int>(Viewport::Side::Bottom)] = mean(0, h - 1, 1, 0, w);
    edges.side[static_cast<int>(Viewport::Side::Left)] = mean(0, 0, 0, 1, h);
    edges.side[static_cast<int>(Viewport::Side::Right)] = mean(w - 1, 0, 0, 1, h);
    return edges;
}

/// One picture's way from its file to its texture.
struct PictureDecode {
    enum class State {
        Queued,
        Decoding,
        /// Decoded pixels wait for the main thread (in `PictureDecodes::finished`).
        Decoded,
        /// The texture is made, or the picture did not decode.
        Done,
        /// The picture went before its texture was made.
        Abandoned,
    };
    std::string path;
    /// What its decoded pixels take, told by its header.
    std::size_t bytes = 0;
    // Guarded by PictureDecodes::mutex while the worker may touch them.
    State state = State::Queued;
    SDL_Surface* surface = nullptr;
    // The main thread's, once done (the last three are read off the decode before it is handed
    // over).
    SDL_Texture* texture = nullptr;
    bool opaque = false;
    std::optional<SDL_Color> colour;
    EdgeColours edges;
};

/// What the loader, its worker and its pictures share; it lives as long as any of them.
struct PictureDecodes {
    explicit PictureDecodes(SDL_Renderer* renderer) : renderer(renderer) {}

    /// On the worker: decodes `d` once the pixels held leave room for it.
    void decode(const std::shared_ptr<PictureDecode>& d);
    /// On the main thread: textures of every finished decode.
    void makeTextures();
    /// On the main thread: returns once `d` is done.
    void wait(const std::shared_ptr<PictureDecode>& d);
    /// On the main thread, with `lock` on `mutex`: makes textures as decodes finish until
    /// `done` holds (the worker may be waiting for room that only those textures give it).
    template <class Done> void makeTexturesUntil(std::unique_lock<std::mutex>& lock, Done done);
    /// On the main thread: `d`'s picture has gone.
    void abandon(PictureDecode& d);
    /// On any thread: reads what `d` keeps of `decoded` (its colour, edges, transparency) and
    /// returns it in the textures' format, so that the main thread only copies its pixels.
    static SDL_Surface* prepare(PictureDecode& d, SDL_Surface* decoded);
    /// Turns `surface` (what `prepare` made of the decode of `d`, or null) into its texture and
    /// frees it.
    void finish(PictureDecode& d, SDL_Surface* surface, bool held);

    SDL_Renderer* const renderer;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::shared_ptr<PictureDecode>> finished;
    /// Decoded pixels being made or waiting for their texture, in bytes.
    std::size_t heldBytes = 0;
    /// Decodes whose picture is neither done nor gone.
    std::size_t pending = 0;
    /// The worker goes: decodes not started are given up.
    bool stopping = false;
};

void PictureDecodes::decode(const std::shared_ptr<PictureDecode>& d) {
    {
        std::unique_lock lock(mutex);
        // One screenful of decoded pixels at most, as when the main thread decoded each in
        // turn: the main thread takes them between frames.
        changed.wait(lock, [&] {
            return stopping || d->state != PictureDecode::State::Queued || heldBytes == 0 ||
                   heldBytes + d->bytes <= kHeldBytes;
        });
        if (stopping || d->state != PictureDecode::State::Queued) {
            return;
        }
        d->state = PictureDecode::State::Decoding;
        heldBytes += d->bytes;
    }
    std::string problem;
    SDL_Surface* surface = prepare(*d, decodePicture(d->path, problem));
    {
        std::lock_guard lock(mutex);
        if (d->state == PictureDecode::State::Abandoned) {
            heldBytes -= d->bytes;
        } else {
            d->surface = std::exchange(surface, nullptr);
            d->state = PictureDecode::State::Decoded;
            finished.push_back(d);
        }
    }
    changed.notify_all();
    if (surface) {
        SDL_FreeSurface(surface);
    }
}

SDL_Surface* PictureDecodes::prepare(PictureDecode& d, SDL_Surface* decoded) {
    if (!decoded) {
        return nullptr;
    }
    d.opaque = isOpaque(decoded);
    d.colour = onePixelColour(decoded);
    d.edges = edgeColours(decoded);
    return inTextureFormat(decoded);
}

void PictureDecodes::finish(PictureDecode& d, SDL_Surface* surface, bool held) {
    if (surface) {
        d.texture = argbTexture(renderer, surface);
        SDL_FreeSurface(surface);
    }
    {
        std::lock_guard lock(mutex);
        d.state = PictureDecode::State::Done;
        if (held) {
            heldBytes -= d.bytes;
        }
        --pending;
    }
    changed.notify_all();
}

void PictureDecodes::makeTextures() {
    std::deque<std::shared_ptr<PictureDecode>> taken;
    {
        std::lock_guard lock(mutex);
        taken.swap(finished);
    }
    // One at a time, each decode freed as soon as its texture holds it.
    for (const auto& d : taken) {
        finish(*d, std::exchange(d->surface, nullptr), true);
    }
}

template <class Done>
void PictureDecodes::makeTexturesUntil(std::unique_lock<std::mutex>& lock, Done done) {
    while (!done()) {
        if (!finished.empty()) {
            lock.unlock();
            makeTextures();
            lock.lock();
        } else {
            changed.wait(lock);
        }
    }
}

void PictureDecodes::wait(const std::shared_ptr<PictureDecode>& d) {
    std::unique_lock lock(mutex);
    const auto gaveUp = [&] { return stopping && d->state == PictureDecode::State::Queued; };
    makeTexturesUntil(lock, [&] { return d->state == PictureDecode::State::Done || gaveUp(); });
    if (gaveUp()) {
        // The loader went before this picture was decoded: decoded here, as it is needed.
        lock.unlock();
        std::string problem;
        finish(*d, prepare(*d, decodePicture(d->path, problem)), false);
    }
}

void PictureDecodes::abandon(PictureDecode& d) {
    SDL_Surface* surface = nullptr;
    {
        std::lock_guard lock(mutex);
        switch (d.state) {
        case PictureDecode::State::Decoded:
            std::erase_if(finished, [&](const auto& f) { return f.get() == &d; });
            surface = std::exchange(d.surface, nullptr);
            heldBytes -= d.bytes;
            [[fallthrough]];
        case PictureDecode::State::Queued:
        case PictureDecode::State::Decoding: // the worker frees its pixels
            --pending;
            d.state = PictureDecode::State::Abandoned;
            break;
        case PictureDecode::State::Done:
        case PictureDecode::State::Abandoned:
            break;
        }
    }
    changed.notify_all();
    if (surface) {
        SDL_FreeSurface(surface);
    }
    if (d.texture) {
        SDL_DestroyTexture(std::exchange(d.texture, nullptr));
    }
}

SdlPicture::SdlPicture(std::shared_ptr<PictureDecodes> decodes,
                       std::shared_ptr<PictureDecode> decode)
    : m_decodes(std::move(decodes)), m_decode(std::move(decode)) {}

SdlPicture::~SdlPicture() {
    m_decodes->abandon(*m_decode);
}

SDL_Renderer* SdlPicture::renderer() const {
    return m_decodes->renderer;
}

SDL_Texture* SdlPicture::texture() {
    m_decodes->wait(m_decode);
    return m_decode->texture;
}

bool SdlPicture::opaque() const {
    return m_decode->opaque;
}

std::optional<SDL_Color> SdlPicture::colour() const {
    return m_decode->colour;
}

EdgeColours SdlPicture::edges() const {
    return m_decode->edges;
}

const std::string& SdlPicture::path() const {
    return m_decode->path;
}

bool SdlPicture::ready() const {
    std::lock_guard lock(m_decodes->mutex);
    return m_decode->state == PictureDecode::State::Done;
}

SdlImageLoader::SdlImageLoader(SDL_Renderer* renderer)
    : m_decodes(std::make_shared<PictureDecodes>(renderer)),
      m_worker(std::make_unique<BackgroundWorker>()) {
    // SDL_image starts its decoders lazily and unguarded: started here, before the worker
    // decodes anything.
    IMG_Init(IMG_INIT_JPG | IMG_INIT_PNG);
}

SdlImageLoader::~SdlImageLoader() {
    {
        std::lock_guard lock(m_decodes->mutex);
        m_decodes->stopping = true;
    }
    m_decodes->changed.notify_all();
    m_worker.reset();
}

std::optional<LoadedImage> SdlImageLoader::load(const std::string& path) {
    // Only the header now, the whole file is checked where it is decoded.
    const std::optional<Size> size = pictureHeaderSize(path);
    if (!size) {
        return std::nullopt;
    }
    std::optional<LoadedImage> header = LoadedImage{*size, nullptr};
    auto d = std::make_shared<PictureDecode>();
    d->path = path;
    d->bytes = decodedBytes(header->size);
    {
        std::lock_guard lock(m_decodes->mutex);
        ++m_decodes->pending;
    }
    m_worker->post([decodes = m_decodes, d] { decodes->decode(d); });
    header->pixels = std::make_shared<SdlPicture>(m_decodes, std::move(d));
    return header;
}

void SdlImageLoader::makeFinishedTextures() {
    m_decodes->makeTextures();
}

void SdlImageLoader::finishAll() {
    std::unique_lock lock(m_decodes->mutex);
    m_decodes->makeTexturesUntil(lock, [this] { return m_decodes->pending == 0; });
}

void SdlImageLoader::drain() {
    m_worker->drain();
}

std::size_t SdlImageLoader::pending() const {
    std::lock_guard lock(m_decodes->mutex);
    return m_decodes->pending;
}

} // namespace sp::sdl
