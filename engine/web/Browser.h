#pragma once

#include "base/Size.h"
#include "runtime/Damage.h"
#include "runtime/Viewport.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// The calls of the web backend into the page's script (sugarplum-web.js): the only place where
/// C++ meets JavaScript, so the backend's classes read like the window's.
namespace sp::web::browser {

struct TextureInfo {
    int id = 0;
    int width = 0, height = 0;
};

struct StoredValue {
    std::string key, type, value;
};

struct FrameStart {
    /// The canvas in pixels.
    Size size;
    /// The canvas lost what it showed (resized, or its context restored).
    bool fresh = false;
};

/// A run of triangles of one texture and blending: its vertices in the frame's, and the canvas
/// pixels it may touch.
struct Batch {
    int texture = 0;
    bool additive = false;
    int firstVertex = 0, vertexCount = 0;
    PixelRect bounds;
};

/// Sizes the canvas to its box on the page.
FrameStart beginFrame();
/// Draws a frame's batches, its triangles in output pixels, 8 floats a vertex: x, y, u, v,
/// r, g, b, a (0 to 1). Only inside `rects` (canvas pixels, y down) if given, each cleared
/// first; otherwise the whole canvas, cleared first.
void drawFrame(const std::vector<float>& vertices, const std::vector<Batch>& batches,
               const std::vector<PixelRect>* rects);
/// A texture of the picture `name` as the browser decoded it; nothing when it has none.
std::optional<TextureInfo> pictureTexture(const std::string& name);
std::optional<Size> pictureSize(const std::string& name);
/// The mean colours along the sides of the picture `name` (see EdgeColours).
EdgeColours pictureEdges(const std::string& name);
/// A texture of `width` x `height` RGBA pixels.
int pixelTexture(int width, int height, const std::uint8_t* rgba, bool smooth);
void releaseTexture(int id);

Size measureText(const std::string& fontPath, int pixels, const std::string& text);
/// The text drawn white, as a texture of its measured size.
TextureInfo textTexture(const std::string& fontPath, int pixels, const std::string& text);

/// `soundClass` as SoundClass: 0 music, 1 voice, 2 effect.
void playEffect(const std::string& file, bool loop, float pitch, float pan, float gain,
                int soundClass);
void setClassGain(int soundClass, float gain);
void stopEffects();
void playMusic(const std::string& file, bool loop);
void stopMusic();
/// The platform's tune in the music's place, and the music back where it was.
void pauseMusicFor(const std::string& file);
void resumeMusic();

std::vector<StoredValue> loadStore();
/// Hands `values` to the browser as one write that lands whole or not at all; false when the
/// browser refused it.
bool storeValues(const std::vector<StoredValue>& values);
/// Keeps every stored value aside under a name of its own (before a reset); the name, or empty
/// when the browser has no store to keep it in.
std::string keepStoreCopy();

void openLink(const std::string& url);
/// navigator.language ("pt-BR"); empty when the browser says none.
std::string language();
/// 0 debug, 1 info, 2 warn, 3 error.
void consoleLog(int level, const std::string& line);

/// The key/value pairs of a property list's top-level dict, read by the browser's XML parser,
/// each as {key, value element, value text}; nothing, with `error` set, when it cannot.
std::optional<std::vector<std::vector<std::string>>> plistRecords(const std::string& path,
                                                                  std::string& error);

} // namespace sp::web::browser
