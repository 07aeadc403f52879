#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <istream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sp::sdl {

/// What a draw call shows: a picture file as stored, a text rendered once, or one of the
/// pictures the renderer makes itself.
struct DrawImage {
    enum class Kind : std::uint8_t { File, Text, Dot, Checker };
    Kind kind = Kind::File;
    /// The picture's file, or the text's font file.
    std::string path;
    /// A text's font size in whole pixels, and its value.
    int fontSize = 0;
    std::string text;

    bool operator==(const DrawImage&) const = default;
};

/// One call of a frame in output pixels, as any program drawing with SDL's renderer can make
/// it: a fill, a copy (upright, or turned about its centre by `angle` degrees clockwise and
/// maybe flipped) or, for a sheared picture, a quad of four corners.
struct DrawCall {
    enum class Kind : std::uint8_t { Fill, Copy, Quad };
    Kind kind = Kind::Fill;
    /// Copy and quad: an index into the log's images.
    int image = -1;
    SDL_FRect rect{0, 0, 0, 0};
    float angle = 0;
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    /// Quad: the image's top-left, top-right, bottom-right and bottom-left corners.
    std::array<SDL_FPoint, 4> corners{};
    /// A fill's colour, or the image's colour and alpha modulation.
    SDL_Color colour{255, 255, 255, 255};
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
};

/// A drawn frame: the game's frame number, the output's size, the running scene, its calls.
struct DrawFrame {
    std::uint64_t number = 0;
    int width = 0, height = 0;
    std::string scene;
    std::vector<DrawCall> calls;
};

/// The frames of a session, read back.
struct DrawCallLog {
    std::vector<DrawImage> images;
    std::vector<DrawFrame> frames;
};

/// Writes frames' draw calls as text, one line each, tab-separated, after a header line: each
/// image is named once, by the first call that shows it ("image"), then each frame is a "frame"
/// line and its "fill", "copy" and "quad" lines. Each frame is flushed when it ends, so a
/// stopped game leaves whole frames.
class DrawCallWriter {
public:
    explicit DrawCallWriter(const std::string& path);
    ~DrawCallWriter();
    DrawCallWriter(const DrawCallWriter&) = delete;
    DrawCallWriter& operator=(const DrawCallWriter&) = delete;

    bool isOpen() const { return m_file != nullptr; }
    /// The index of `image`, named in the log the first time.
    int image(const DrawImage& image);
    void beginFrame(std::uint64_t number, int width, int height, const std::string& scene);
    void call(const DrawCall& call);
    void endFrame();

private:
    std::FILE* m_file = nullptr;
    std::map<std::string, int> m_images;
};

/// Reads a log `DrawCallWriter` wrote; nothing, with `error` naming the line and what is wrong
/// with it, for anything else.
std::optional<DrawCallLog> readDrawCallLog(std::istream& in, std::string& error);

} // namespace sp::sdl
