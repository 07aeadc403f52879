// The floor for a full redraw: a plain SDL program that draws the frames of a game session, as
// the game's --draw-log wrote them, whole every frame, at 60 frames a second, in a window with
// SDL's software renderer onto its surface (what the game chooses under Xvfb). Every picture
// is decoded and every text rendered before the first frame; each frame clears, copies and
// presents, and is timed as the game's frame log times its frames, into a log of the same form.
//
//     sp_floor --draw-log FILE --frame-log FILE

#include "runtime/BuiltInPictures.h"
#include "sdl/DrawCallLog.h"
#include "sdl/FrameLog.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using sp::sdl::DrawCall;
using sp::sdl::DrawCallLog;
using sp::sdl::DrawImage;

// The tick length is worked out once, at the first call. Only differences between two results mean
// anything, as the counter starts at an arbitrary point.
double secondsNow() {
    static const double tick = 1.0 / static_cast<double>(SDL_GetPerformanceFrequency());
    return static_cast<double>(SDL_GetPerformanceCounter()) * tick;
}

/// A picture the renderer makes itself, of `side` x `side` ARGB texels.
template <typename Texel> SDL_Surface* builtInPicture(int side, Texel texel) {
    // The caller owns the surface and frees it; null comes back if SDL cannot make one.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        return nullptr;
    }
    for (int y = 0; y < side; ++y) {
        // The pitch counts bytes and may exceed side * 4, so the row is found by byte arithmetic
        // before the cast to 32-bit texels.
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < side; ++x) {
            row[x] = texel(x, y);
        }
    }
    return s;
}

/// The pixels of `image`, or null (with why on standard error).
SDL_Surface* surfaceOf(const DrawImage& image,
                       std::map<std::pair<std::string, int>, TTF_Font*>& fonts) {
    switch (image.kind) {
    case DrawImage::Kind::File: {
        SDL_Surface* s = IMG_Load(image.path.c_str());
        if (!s) {
            std::fprintf(stderr, "sp_floor: cannot decode %s: %s\n", image.path.c_str(),
                         IMG_GetError());
        }
        return s;
    }
    case DrawImage::Kind::Text: {
        // A reference into the map: a font opened here stays there for later texts of the same
        // file and size, and main closes it. A failed open leaves null in the slot, so the next
        // such text tries again.
        TTF_Font*& font = fonts[{image.path, image.fontSize}];
        if (!font) {
            font = TTF_OpenFont(image.path.c_str(), image.fontSize);
        }
        // White, tinted by each copy's colour.
        SDL_Surface* s =
            font ? TTF_RenderUTF8_Blended(font, image.text.c_str(), {255, 255, 255, 255}) : nullptr;
        if (!s) {
            std::fprintf(stderr, "sp_floor: cannot render '%s' in %s: %s\n", image.text.c_str(),
                         image.path.c_str(), TTF_GetError());
        }
        return s;
    }
    case DrawImage::Kind::Dot:
        // White with the shape in the alpha byte alone, so the copy's colour tints it as it does
        // text: an alpha of 0x80 gives 0x80ffffff.
        return builtInPicture(sp::builtin::kDotSide, [](int x, int y) {
            return (Uint32{sp::builtin::dotAlpha(x, y)} << 24) | 0x00ffffffu;
        });
    case DrawImage::Kind::Checker:
        return builtInPicture(sp::builtin::kCheckerSide, [](int x, int y) {
            const sp::builtin::Rgb c = sp::builtin::checkerTexel(x, y);
            return 0xff000000u | (Uint32{c.r} << 16) | (Uint32{c.g} << 8) | c.b;
        });
    }
    return nullptr;
}

// Replays one logged call. Fills use the renderer's own blend mode and colour; quads and copies
// take their picture from `images`, by its place in the log's picture list.
void draw(SDL_Renderer* renderer, const DrawCall& call, const std::vector<SDL_Texture*>& images) {
    const SDL_Color c = call.colour;
    if (call.kind == DrawCall::Kind::Fill) {
        SDL_SetRenderDrawBlendMode(renderer, call.blend);
        SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
        SDL_RenderFillRectF(renderer, &call.rect);
        return;
    }
    SDL_Texture* texture = images[static_cast<std::size_t>(call.image)];
    // A picture that could not be made is left out of the frame and the replay goes on.
    if (!texture) {
        return;
    }
    SDL_SetTextureBlendMode(texture, call.blend);
    if (call.kind == DrawCall::Kind::Quad) {
        const auto& p = call.corners;
        // The corners go round the picture from the texture's top left: top right, bottom right,
        // bottom left. The colour travels in the vertices, so the texture's own modulation is set
        // to neutral.
        const SDL_Vertex v[4] = {
            {p[0], c, {0, 0}}, {p[1], c, {1, 0}}, {p[2], c, {1, 1}}, {p[3], c, {0, 1}}};
        // Two triangles, 0-1-2 and 0-2-3, sharing the diagonal from corner 0 to corner 2.
        static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
        SDL_RenderGeometry(renderer, texture, v, 4, kIndices, 6);
        return;
    }
    // Modulation stays on a texture between copies, so both values are set for each copy;
    // otherwise a picture used twice would keep the earlier tint.
    SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(texture, c.a);
    // Upright, unflipped pictures take the plain copy. The null centre in the other branch turns
    // the picture about the middle of its rectangle.
    if (call.angle == 0 && call.flip == SDL_FLIP_NONE) {
        SDL_RenderCopyF(renderer, texture, nullptr, &call.rect);
    } else {
        SDL_RenderCopyExF(renderer, texture, nullptr, &call.rect, call.angle, nullptr, call.flip);
    }
}

// Exit code 2 marks a wrong command line; failures while starting up return 1.
int usage() {
    std::fputs("usage: sp_floor --draw-log FILE --frame-log FILE\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string drawLogPath, frameLogPath;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option counts only if a value follows it: a trailing "--draw-log" falls through to
        // the usage text. The ++i steps over the value.
        if (i + 1 < argc && arg == "--draw-log") {
            drawLogPath = argv[++i];
        } else if (i + 1 < argc && arg == "--frame-log") {
            frameLogPath = argv[++i];
        } else {
            return usage();
        }
    }
    if (drawLogPath.empty() || frameLogPath.empty()) {
        return usage();
    }
    std::ifstream in(drawLogPath);
    if (!in) {
        std::fprintf(stderr, "sp_floor: cannot read %s\n", drawLogPath.c_str());
        return 1;
    }
    std::string error;
    const std::optional<DrawCallLog> log = sp::sdl::readDrawCallLog(in, error);
    if (!log) {
        std::fprintf(stderr, "sp_floor: %s: %s\n", drawLogPath.c_str(), error.c_str());
        return 1;
    }
    // The window takes its size from the first frame, so there must be one.
    if (log->frames.empty()) {
        std::fprintf(stderr, "sp_floor: %s holds no frame\n", drawLogPath.c_str());
        return 1;
    }
    // Opened before SDL starts, so a path that cannot be written ends the run before any picture
    // is decoded.
    sp::sdl::FrameLog frameLog(frameLogPath);
    if (!frameLog.isOpen()) {
        std::fprintf(stderr, "sp_floor: cannot write %s\n", frameLogPath.c_str());
        return 1;
    }

    if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) {
        std::fprintf(stderr, "sp_floor: cannot start SDL: %s\n", SDL_GetError());
        return 1;
    }
    int width = log->frames.front().width, height = log->frames.front().height;
    SDL_Window* window = SDL_CreateWindow("Sugarplum floor", SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, width, height, 0);
    // Straight onto the window's surface, as the game draws under Xvfb.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // A failed window gives a null renderer too, so the one test below catches both.
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "sp_floor: cannot open a window: %s\n", SDL_GetError());
        return 1;
    }

    std::map<std::pair<std::string, int>, TTF_Font*> fonts;
    std::vector<SDL_Texture*> images;
    for (const DrawImage& image : log->images) {
        SDL_Surface* surface = surfaceOf(image, fonts);
        // A null is stored for a failed picture to keep the indexes in step with the log: if
        // picture 1 fails, picture 2 is still images[2].
        images.push_back(surface ? SDL_CreateTextureFromSurface(renderer, surface) : nullptr);
        // The texture has its own copy of the pixels, and SDL_FreeSurface accepts null.
        SDL_FreeSurface(surface);
    }

    constexpr double kFrame = 1.0 / 60.0;
    double due = secondsNow();
    bool quit = false;
    for (const sp::sdl::DrawFrame& frame : log->frames) {
        const double start = secondsNow();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            // Once set, quit stays set while the rest of the queue is drained. The loop then ends
            // before drawing and the cleanup below still runs.
            quit = quit || e.type == SDL_QUIT;
        }
        if (quit) {
            break;
        }
        if (frame.width != width || frame.height != height) {
            width = frame.width;
            height = frame.height;
            SDL_SetWindowSize(window, width, height);
        }
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        for (const DrawCall& call : frame.calls) {
            draw(renderer, call, images);
        }
        SDL_RenderPresent(renderer);
        // The time covers event polling, any resize, drawing and presenting. It is taken before
        // the delay, so the wait for the next frame is not counted.
        frameLog.frameShown(frame.number, secondsNow() - start, frame.scene);
        // The next frame at the next sixtieth of a second; a late frame starts the count anew.
        due += kFrame;
        // With a frame begun on time that took 6 ms, about 10.7 ms remain and the cast waits 10.
        // The lost fraction does not build up, because `due` moves on by exact sixtieths. After a
        // 20 ms frame `due` becomes now, so the following frames do not rush to catch up.
        const double now = secondsNow();
        if (due < now) {
            due = now;
        } else {
            SDL_Delay(static_cast<Uint32>((due - now) * 1000.0));
        }
    }

    // Textures go before the renderer that made them, and fonts are closed before TTF_Quit shuts
    // down their library.
    for (SDL_Texture* texture : images) {
        if (texture) {
            SDL_DestroyTexture(texture);
        }
    }
    for (auto& [key, font] : fonts) {
        if (font) {
            TTF_CloseFont(font);
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    TTF_Quit();
    SDL_Quit();
    return 0;
}
