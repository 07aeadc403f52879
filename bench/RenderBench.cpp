// Drawing a busy frame at 1096 x 640 with SDL's software renderer: through the engine (scene
// graph walk, the SDL renderer backend) beside a plain SDL loop drawing the same textured quads
// with the same renderer. The goal is Engine <= 1.15 x PlainSdl.

#include "events/EventLog.h"
#include "events/RecordingServices.h"
#include "runtime/Engine.h"
#include "scene/Label.h"
#include "scene/ParticleSystem.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "sdl/SdlRenderer.h"
#include "sdl/SdlTextMeasurer.h"
#include "services/ImageHeaderLoader.h"
#include "services/MemorySettingsStore.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The scene positions rely on this size: (548, 320) is the centre of 1096 x 640, and the overlay
// bands are given in its pixels.
constexpr int kWidth = 1096;
constexpr int kHeight = 640;
constexpr int kSprites = 300;
// Both loops draw with this font: the engine through a copy in the picture directory, the plain
// loop by opening it here.
const char* const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

/// A full-screen overlay's visible band; the rest of the picture is transparent.
struct Band {
    // In pixels from the top left corner of the whole picture, y downwards.
    int x, y, w, h;
};

// `w` and `h` are the whole picture's size even where a band is set. `opaque` counts only without
// a band, since a band decides the alpha by itself.
struct PictureDef {
    std::string file;
    int w, h;
    bool opaque;
    std::optional<Band> band;
};

/// One drawn picture of the frame, as both loops draw it.
struct Item {
    // Also the key under which the plain loop finds the texture.
    std::string file;
    // The picture's centre, with y upwards from the bottom of the frame; the plain loop has to
    // flip it for SDL.
    sp::Vec2 position;
    float rotation = 0;
    float scale = 1;
    sp::Color tint;
    std::uint8_t opacity = 255;
};

Item at(const std::string& file, sp::Vec2 position) {
    Item item;
    item.file = file;
    item.position = position;
    return item;
}

// Placed like an Item: `position` is the centre of the text, y upwards.
struct Text {
    std::string text;
    float size;
    sp::Vec2 position;
    sp::Color color;
};

// Takes the same 0 to 31 from all three channels at once. At (1, 2) v is 33 % 32 = 1, so 0x80c0ff
// becomes 0x7fbffe. Each channel of `rgb` must be at least 31, or the subtraction borrows from its
// neighbour; the lowest one used here is 0x40.
std::uint32_t shade(int x, int y, std::uint32_t rgb) {
    // Some texture, so the pictures are not flat fills.
    const std::uint32_t v = static_cast<std::uint32_t>((x * 7 + y * 13) % 32);
    return (rgb - ((v << 16) | (v << 8) | v)) & 0xffffffu;
}

/// Writes a picture; an overlay goes both whole (as "whole_" + its name) and, like the asset
/// build stores it, trimmed to its band with a line in the trim manifest.
void writePicture(const fs::path& dir, const PictureDef& def, std::uint32_t rgb,
                  std::ofstream& manifest) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, def.w, def.h, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < def.h; ++y) {
        // The pitch is in bytes and may exceed 4 * w, so the row is found by bytes before the cast
        // to pixels.
        auto* row =
            reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < def.w; ++x) {
            std::uint32_t a = 0xff;
            if (def.band) {
                const Band& b = *def.band;
                // The right and bottom edges are exclusive: a band at x 900 of width 196 covers
                // columns 900 to 1095.
                a = x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h ? 0xff : 0;
            } else if (!def.opaque) {
                // A round picture with a soft rim: most game pictures are shapes on transparency.
                const float dx = (x + 0.5f) / def.w - 0.5f, dy = (y + 0.5f) / def.h - 0.5f;
                // The distance from the centre in fractions of the picture's size, so a picture
                // that is not square gets an ellipse. Alpha falls from 255 at 0.45 to 0 at 0.5, as
                // 0.05 * 5100 = 255; at 0.475 it is 127.
                const float r = std::sqrt(dx * dx + dy * dy);
                a = r < 0.45f ? 0xff : r < 0.5f ? static_cast<std::uint32_t>((0.5f - r) * 5100) : 0;
            }
            row[x] = (a << 24) | shade(x, y, rgb);
        }
    }
    const fs::path file = dir / def.file;
    // JPEG keeps no alpha, so a .jpg has to be an opaque picture.
    if (def.file.ends_with(".jpg")) {
        IMG_SaveJPG(s, file.c_str(), 90);
    } else if (def.band) {
        IMG_SavePNG(s, (dir / ("whole_" + def.file)).c_str());
        const Band& b = *def.band;
        SDL_Surface* band =
            SDL_CreateRGBSurfaceWithFormat(0, b.w, b.h, 32, SDL_PIXELFORMAT_ARGB8888);
        const SDL_Rect part{b.x, b.y, b.w, b.h};
        // Makes the blit copy pixels together with their alpha instead of blending them onto the
        // empty surface.
        SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(s, &part, band, nullptr);
        IMG_SavePNG(band, file.c_str());
        SDL_FreeSurface(band);
        // Name, whole size, then the band's corner, as in "overlay_side.png 1096 640 900 100". The
        // band's own size is that of the trimmed file.
        manifest << def.file << ' ' << def.w << ' ' << def.h << ' ' << b.x << ' ' << b.y << '\n';
    } else {
        IMG_SavePNG(s, file.c_str());
    }
    SDL_FreeSurface(s);
}

/// The frame both loops draw: a background, 300 sprites of mixed sizes (a tenth turned, some
/// tinted or half transparent), three full-screen overlays that are mostly transparent, labels.
class BusyFrame {
public:
    BusyFrame() {
        std::string pattern = (fs::temp_directory_path() / "sp-bench-XXXXXX").string();
        // mkdtemp writes the final name over the X's in place, hence the writable data().
        if (mkdtemp(pattern.data())) {
            m_dir = pattern;
        }
        pictures = {
            {"bg.jpg", kWidth, kHeight, true, std::nullopt},
            {"small.png", 40, 40, false, std::nullopt},
            {"medium.png", 96, 80, false, std::nullopt},
            {"large.png", 200, 160, false, std::nullopt},
            {"tile.png", 64, 64, true, std::nullopt},
            {"card.png", 150, 220, true, std::nullopt},
            {"overlay_top.png", kWidth, kHeight, false, Band{0, 0, kWidth, 90}},
            {"overlay_side.png", kWidth, kHeight, false, Band{900, 100, 196, 440}},
            {"overlay_spot.png", kWidth, kHeight, false, Band{400, 420, 300, 160}},
        };
        const std::uint32_t colours[] = {0x80c0ff, 0xff8040, 0x40e060, 0xe040c0, 0xffe040,
                                         0x6060ff, 0xff6060, 0x60ffff, 0xc0a080};
        // The stream is closed as the constructor ends, so the manifest is complete on disk before
        // an engine opens the directory.
        std::ofstream manifest(m_dir / "trim.txt");
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            writePicture(m_dir, pictures[i], colours[i % std::size(colours)], manifest);
        }
        // Stored under the name the labels ask for. copy_file throws if the font is not installed.
        fs::copy_file(kFont, m_dir / "Arial.ttf");

        items.push_back(at("bg.jpg", {548, 320}));
        // The fixed seed gives every BusyFrame the same layout, so the engine and the plain loop
        // draw the same picture.
        std::minstd_rand random(7);
        auto uniform = [&](float lo, float hi) {
            return std::uniform_real_distribution<float>(lo, hi)(random);
        };
        const char* const sprites[] = {"small.png", "small.png", "medium.png", "medium.png",
                                       "large.png", "tile.png",  "card.png"};
        // The list repeats every seven sprites: 86 small, 86 medium, 43 large, 43 tiles and 42
        // cards. The braces evaluate from left to right, so x is drawn from the generator before
        // y.
        for (int i = 0; i < kSprites; ++i) {
            Item item =
                at(sprites[i % std::size(sprites)], {uniform(0, kWidth), uniform(0, kHeight)});
            // Sprites 3, 13, 23 and so on: 30 of the 300. An extra draw from the generator here
            // moves all later sprites.
            if (i % 10 == 3) {
                item.rotation = uniform(-40, 40);
            }
            // The same cycle of seven as the file list, so the tint falls on medium.png alone, 43
            // times.
            if (i % 7 == 2) {
                item.tint = {255, 200, 120};
            }
            // Sprites 4, 13, 22 and so on, 33 in all.
            if (i % 9 == 4) {
                item.opacity = 140;
            }
            items.push_back(item);
        }
        // Added after the sprites to lie over them. The position is the centre of the whole
        // picture, not of its visible band.
        for (const char* overlay : {"overlay_top.png", "overlay_side.png", "overlay_spot.png"}) {
            items.push_back(at(overlay, {548, 320}));
        }
        texts = {{"1234", 40, {600, 590}, {0, 0, 0}},
                 {"00:42", 36, {150, 590}, {255, 255, 255}},
                 {"Well done!", 64, {548, 320}, {255, 220, 0}},
                 {"Score 17", 30, {950, 40}, {255, 255, 255}}};
    }
    ~BusyFrame() {
        // With an error code remove_all reports failure instead of throwing out of the destructor.
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }
    const fs::path& dir() const { return m_dir; }

    // The plain loop loads its textures from this list; the engine finds the files by the names in
    // `items`.
    std::vector<PictureDef> pictures;
    std::vector<Item> items;
    std::vector<Text> texts;

private:
    fs::path m_dir;
};

/// A software renderer on a surface of the window's size.
class SoftwareTarget {
public:
    // The renderer draws into the surface, so the surface is created first and freed last. The
    // member order below has to match, as it sets the order of initialisation.
    SoftwareTarget()
        : m_surface(
              SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888)),
          m_renderer(SDL_CreateSoftwareRenderer(m_surface)) {}
    ~SoftwareTarget() {
        SDL_DestroyRenderer(m_renderer);
        SDL_FreeSurface(m_surface);
    }
    SDL_Renderer* renderer() const { return m_renderer; }

private:
    SDL_Surface* m_surface;
    SDL_Renderer* m_renderer;
};

/// An engine over recording services, reading the pictures of `dir`.
struct BenchEngine {
    explicit BenchEngine(const fs::path& dir)
        : engine({audio, store, platform, images, text}, dir.string()) {}

    std::ostringstream sink;
    sp::EventLog events{sink, [] { return 0.0; }};
    sp::RecordingPlatform platform{events, 1};
    sp::RecordingAudio audio{events};
    sp::MemorySettingsStore store;
    sp::ImageHeaderLoader images;
    sp::sdl::SdlTextMeasurer text{platform};
    sp::Engine engine;
};

/// `movers` sprites move every frame (none: the same frame again), drawn with damage tracking
/// or redrawn whole; `turning`: the turned sprites turn a degree further every frame.
void engineFrames(benchmark::State& state, bool damage, int movers, bool turning = false) {
    BusyFrame frame;
    BenchEngine bench(frame.dir());
    sp::Engine& engine = bench.engine;
    sp::RecordingPlatform& platform = bench.platform;
    auto scene = sp::Scene::create(engine);
    for (const Item& item : frame.items) {
        auto* s = scene->addChild(sp::Sprite::create(engine, item.file));
        s->setPosition(item.position);
        s->setRotation(item.rotation);
        s->setScale(item.scale);
        s->setColor(item.tint);
        s->setOpacity(item.opacity);
    }
    for (const Text& t : frame.texts) {
        scene
            ->addChild(sp::Label::create(
                engine, {.text = t.text, .font = "Arial", .size = t.size, .color = t.color}))
            ->setPosition(t.position);
    }
    std::vector<sp::Node*> turned;
    for (const auto& child : scene->children()) {
        if (turning && child->rotation() != 0) {
            turned.push_back(child.get());
        }
    }
    std::vector<sp::Node*> moving;
    // The first sprites after the background: two small ones and a medium one.
    for (std::size_t i = 1;
         i < scene->children().size() && static_cast<int>(moving.size()) < movers; ++i) {
        moving.push_back(scene->children()[i].get());
    }
    engine.director().runWithScene(std::move(scene));

    SoftwareTarget target;
    sp::sdl::SdlRenderer renderer(
        target.renderer(), engine.assets(), platform,
        {.designSize = {kWidth, kHeight}, .present = false, .smooth = {}, .damage = damage});
    engine.director().draw(renderer); // decodes everything once, outside the timing
    int step = 0;
    for (auto _ : state) {
        ++step;
        for (sp::Node* node : moving) {
            // Back and forth by a few points, as a dragged or bobbing item goes.
            const sp::Vec2 at = node->position();
            node->setPosition({at.x + ((step / 20) % 2 ? -2.0f : 2.0f), at.y});
        }
        for (sp::Node* node : turned) {
            node->setRotation(node->rotation() + 1);
        }
        engine.director().draw(renderer);
    }
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

/// A plain SDL program's textures: each picture loaded with SDL_image as it is; `trimBands`
/// loads only the visible band of an overlay (what a careful hand-written loop would draw).
struct PlainTexture {
    // `w` and `h` are the whole picture's size. `part` is where the loaded pixels lie within it:
    // all of it, or for a trimmed overlay the band, such as {900, 100, 196, 440}.
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    SDL_Rect part{0, 0, 0, 0};
};

// Loads the textures and renders the texts once, before the timing. The timed loop then only sets
// colours and copies quads, in the same order as the engine's scene: items first, texts on top.
void plainFrame(benchmark::State& state, bool trimBands) {
    BusyFrame frame;
    SoftwareTarget target;
    SDL_Renderer* r = target.renderer();
    std::map<std::string, PlainTexture> textures;
    for (const PictureDef& def : frame.pictures) {
        // An overlay exists in two files; the trimmed one has the plain name, the full one the
        // prefix.
        const bool whole = def.band && !trimBands;
        SDL_Surface* s = IMG_Load((frame.dir() / ((whole ? "whole_" : "") + def.file)).c_str());
        PlainTexture t{nullptr, def.w, def.h, {0, 0, s->w, s->h}};
        if (def.band && trimBands) {
            t.part.x = def.band->x;
            t.part.y = def.band->y;
        }
        // The texture has its own copy of the pixels, so the surface can go at once.
        t.texture = SDL_CreateTextureFromSurface(r, s);
        SDL_FreeSurface(s);
        textures[def.file] = t;
    }
    TTF_Init();
    struct PlainText {
        SDL_Texture* texture;
        int w, h;
        const Text* def;
    };
    std::vector<PlainText> texts;
    std::map<int, TTF_Font*> fonts;
    for (const Text& t : frame.texts) {
        // A reference to the map's slot: a new size starts as null and is opened below, a repeated
        // size such as a second 40 reuses the open font.
        TTF_Font*& font = fonts[static_cast<int>(t.size)];
        if (!font) {
            font = TTF_OpenFont(kFont, static_cast<int>(t.size));
        }
        // Rendered in white, because the colour modulation in the loop multiplies: white times the
        // text's colour gives that colour.
        SDL_Surface* s = TTF_RenderUTF8_Blended(font, t.text.c_str(), {255, 255, 255, 255});
        // Keeps a pointer into frame.texts, which must not grow or shrink from here on.
        texts.push_back({SDL_CreateTextureFromSurface(r, s), s->w, s->h, &t});
        SDL_FreeSurface(s);
    }

    for (auto _ : state) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        for (const Item& item : frame.items) {
            const PlainTexture& t = textures[item.file];
            const float w = t.w * item.scale, h = t.h * item.scale;
            // The corner of the whole picture plus the band's offset. For overlay_side.png: 548 -
            // 548 + 900 = 900, and the top is (640 - 320) - 320 + 100 = 100.
            const float left = item.position.x - w / 2 + t.part.x * item.scale;
            const float top = (kHeight - item.position.y) - h / 2 + t.part.y * item.scale;
            const SDL_FRect dst{left, top, t.part.w * item.scale, t.part.h * item.scale};
            // Colour and alpha belong to the texture, which many sprites share. They are set for
            // each item, or a tinted sprite would colour the next one with the same picture.
            SDL_SetTextureColorMod(t.texture, item.tint.r, item.tint.g, item.tint.b);
            SDL_SetTextureAlphaMod(t.texture, item.opacity);
            // SDL turns a quad about the middle of `dst` when no centre is given. For a trimmed
            // overlay that would be the band's middle, but the overlays are not turned.
            if (item.rotation != 0) {
                SDL_RenderCopyExF(r, t.texture, nullptr, &dst, item.rotation, nullptr,
                                  SDL_FLIP_NONE);
            } else {
                SDL_RenderCopyF(r, t.texture, nullptr, &dst);
            }
        }
        for (const PlainText& t : texts) {
            const SDL_FRect dst{t.def->position.x - t.w / 2.0f,
                                (kHeight - t.def->position.y) - t.h / 2.0f, static_cast<float>(t.w),
                                static_cast<float>(t.h)};
            SDL_SetTextureColorMod(t.texture, t.def->color.r, t.def->color.g, t.def->color.b);
            SDL_RenderCopyF(r, t.texture, nullptr, &dst);
        }
        // SDL may queue draw calls. The flush carries them out within the iteration, so that the
        // drawing itself is timed.
        SDL_RenderFlush(r);
    }
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // The textures go before `target` destroys the renderer they belong to.
    for (auto& [file, t] : textures) {
        SDL_DestroyTexture(t.texture);
    }
    for (PlainText& t : texts) {
        SDL_DestroyTexture(t.texture);
    }
    for (auto& [size, font] : fonts) {
        TTF_CloseFont(font);
    }
    // Only after the fonts are closed, as closing one needs the library still running.
    TTF_Quit();
}

void plainSdl(benchmark::State& state) {
    // Trimmed overlays, so the plain loop is not slowed by transparent pixels and makes a strict
    // baseline for the engine.
    plainFrame(state, true);
}

// The same loop drawing the overlays whole: what trimming the pictures saves.
void plainSdlUntrimmedOverlays(benchmark::State& state) {
    plainFrame(state, false);
}

/// The soup's done burst as the game ships it (its sparks turned) or with every spark upright,
/// over a background, bursting without end; each frame drawn whole, so the frame is the cost of
/// the sparks and the background they are drawn over.
void burstFrames(benchmark::State& state, bool turned) {
    BusyFrame frame;
    std::ifstream shipped(fs::path(SP_ASSETS_DIR) / "p_done.plist");
    std::string plist((std::istreambuf_iterator<char>(shipped)), {});
    auto set = [&](const std::string& key, const std::string& value) {
        const std::string tag = "<key>" + key + "</key><real>";
        const std::size_t at = plist.find(tag);
        if (at != std::string::npos) {
            const std::size_t from = at + tag.size();
            plist.replace(from, plist.find('<', from) - from, value);
        }
    };
    set("duration", "-1");
    if (!turned) {
        for (const char* key :
             {"rotationStart", "rotationStartVariance", "rotationEnd", "rotationEndVariance"}) {
            set(key, "0");
        }
    }
    std::ofstream(frame.dir() / "burst.plist") << plist;
    fs::copy_file(fs::path(SP_ASSETS_DIR) / "p_tex_sparkle.png", frame.dir() / "p_tex_sparkle.png");

    BenchEngine bench(frame.dir());
    sp::Engine& engine = bench.engine;
    sp::RecordingPlatform& platform = bench.platform;
    auto scene = sp::Scene::create(engine);
    scene->addChild(sp::Sprite::create(engine, "bg.jpg"))->setPosition({548, 320});
    auto* burst = scene->addChild(sp::ParticleSystem::create(engine, "burst.plist"));
    burst->setPosition({548, 320});
    burst->resetSystem();
    engine.director().runWithScene(std::move(scene));
    SoftwareTarget target;
    sp::sdl::SdlRenderer renderer(
        target.renderer(), engine.assets(), platform,
        {.designSize = {kWidth, kHeight}, .present = false, .smooth = {}, .damage = false});
    for (int i = 0; i < 120; ++i) {
        // A second of bursting: as many sparks as it keeps out, every turn prepared once.
        engine.director().tick();
        engine.director().draw(renderer);
    }
    std::size_t sparks = 0;
    for (auto _ : state) {
        engine.director().tick();
        engine.director().draw(renderer);
        sparks += burst->particles().size();
    }
    state.counters["sparks"] =
        static_cast<double>(sparks) / static_cast<double>(state.iterations());
}

} // namespace

void engineFrame(benchmark::State& state) {
    engineFrames(state, false, 0);
}

/// Three sprites moving: the whole frame redrawn, or only what they changed.
void engineFrameMoving(benchmark::State& state) {
    engineFrames(state, false, 3);
}

void engineFrameMovingDamaged(benchmark::State& state) {
    engineFrames(state, true, 3);
}

/// Its thirty turned sprites turning every frame: each turned afresh, none prepared before.
void engineFrameTurning(benchmark::State& state) {
    engineFrames(state, false, 0, true);
}

BENCHMARK(engineFrame)->Name("RenderBusyFrame/Engine")->Unit(benchmark::kMillisecond);
BENCHMARK(engineFrameMoving)->Name("RenderBusyFrame/EngineMoving")->Unit(benchmark::kMillisecond);
BENCHMARK(engineFrameTurning)->Name("RenderBusyFrame/EngineTurning")->Unit(benchmark::kMillisecond);
BENCHMARK(engineFrameMovingDamaged)
    ->Name("RenderBusyFrame/EngineMovingDamaged")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(burstFrames, Upright, false)
    ->Name("RenderBurst/Upright")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(burstFrames, Turned, true)
    ->Name("RenderBurst/Turned")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(plainSdl)->Name("RenderBusyFrame/PlainSdl")->Unit(benchmark::kMillisecond);
BENCHMARK(plainSdlUntrimmedOverlays)
    ->Name("RenderBusyFrame/PlainSdlUntrimmedOverlays")
    ->Unit(benchmark::kMillisecond);
