/*
 * Draws a small scene through a recorder that passes the calls on to a software renderer and also
 * writes them to a text log, then reads the log back and checks its frames, rectangles, colours
 * and images. Scene positions count y upwards from the bottom, while logged rectangles are
 * measured from the top of the 640 pixel high window, so the expected values are flipped. The
 * second test gives the reader malformed logs and checks that it refuses them, naming the line.
 */
#include "SdlTestScene.h"

#include "scene/Label.h"
#include "scene/Sprite.h"
#include "sdl/DrawCallLog.h"
#include "sdl/DrawCallRecorder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace sp::sdltest {
namespace {

using sdl::DrawCall;
using sdl::DrawImage;

// Compares within a hundredth of a pixel, as the values have been through float arithmetic and a
// text file.
void expectRect(const SDL_FRect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 0.01f);
    EXPECT_NEAR(r.y, y, 0.01f);
    EXPECT_NEAR(r.w, w, 0.01f);
    EXPECT_NEAR(r.h, h, 0.01f);
}

TEST(DrawCallLog, SceneFrameIsWrittenInWindowPixelsAndReadBack) {
    SdlTestScene t;
    auto add = [&](const std::string& file, Vec2 at) {
        auto* s = t.scene().addChild(Sprite::create(t.engine(), file));
        s->setPosition(at);
        return s;
    };
    // A position is the picture's centre: 100 x 60 at (300, 200) covers x 250 to 350 and, counted
    // from the bottom, y 170 to 230, so its top edge in the window is 640 - 230 = 410.
    add("red.png", {300, 200});                  // 100 x 60
    add("shape_trimmed.png", {600, 300});        // 200 x 120, stored 62 x 42
    add("bar.png", {800, 400})->setRotation(90); // 200 x 40
    auto* label = t.scene().addChild(Label::create(
        t.engine(), {.text = "tab\there\\", .font = "Arial", .size = 30, .color = {}}));
    label->setPosition({500, 500});
    label->setColor({10, 20, 30});

    SDL_Surface* target =
        SDL_CreateRGBSurfaceWithFormat(0, 1096, 640, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* software = SDL_CreateSoftwareRenderer(target);
    const std::filesystem::path path = t.assetsDir() / "draw.log";
    {
        // The block ends before the renderer is destroyed, as the window draws with it, and before
        // the log is read, so that its writer is gone by then.
        sdl::SdlRenderer window(software, t.engine().assets(), t.engine().log(),
                                {{1096, 640}, false, false});
        sdl::DrawCallWriter writer(path.string());
        ASSERT_TRUE(writer.isOpen());
        sdl::DrawCallRecorder recorder(window, t.engine().assets(), writer, {1096, 640}, [] {
            return Size{1096, 640};
        });
        recorder.nextFrame(7, "Soup");
        t.engine().director().draw(recorder);
        // The calls were handed on: the red picture is on the surface.
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<std::uint8_t*>(target->pixels) + (640 - 200) * target->pitch);
        // Row 640 - 200 = 440 and column 300 are the picture's centre. The mask drops the alpha
        // byte of ARGB8888.
        EXPECT_EQ(row[300] & 0xffffffu, 0xff0000u);
        // A fade over the next frame.
        recorder.nextFrame(8, "Soup");
        // Driven by hand, without the scene. The log must show the fill as this frame's one call,
        // so beginning and ending a frame add none.
        recorder.beginFrame();
        recorder.fillScreen(Color::black(), 128);
        recorder.endFrame(nullptr);
    }
    SDL_DestroyRenderer(software);
    SDL_FreeSurface(target);

    std::ifstream in(path);
    std::string error;
    const auto log = sdl::readDrawCallLog(in, error);
    ASSERT_TRUE(log) << error;
    ASSERT_EQ(log->frames.size(), 2u);
    const sdl::DrawFrame& frame = log->frames[0];
    EXPECT_EQ(frame.number, 7u);
    EXPECT_EQ(frame.width, 1096);
    EXPECT_EQ(frame.height, 640);
    EXPECT_EQ(frame.scene, "Soup");
    ASSERT_EQ(frame.calls.size(), 4u);
    auto image = [&](const DrawCall& c) {
        // `at` throws on an index outside the table, so a call with a wrong image number fails the
        // test.
        return log->images.at(static_cast<std::size_t>(c.image));
    };

    const DrawCall& red = frame.calls[0];
    EXPECT_EQ(red.kind, DrawCall::Kind::Copy);
    EXPECT_EQ(image(red).path, (t.assetsDir() / "red.png").string());
    expectRect(red.rect, 250, 640 - 230, 100, 60);
    EXPECT_EQ(red.angle, 0);
    EXPECT_EQ(red.blend, SDL_BLENDMODE_BLEND);

    // Only the stored part, in its place within the whole picture's box.
    const DrawCall& shape = frame.calls[1];
    EXPECT_EQ(image(shape).path, (t.assetsDir() / "shape_trimmed.png").string());
    // The whole box, 200 x 120 about (600, 300), starts at x 500 and y 640 - 360 = 280. The stored
    // part lies 59 right and 29 down from there, at (559, 309).
    expectRect(shape.rect, 500 + 59, 640 - 360 + 29, 62, 42);

    // Turned a quarter clockwise about its centre.
    const DrawCall& bar = frame.calls[2];
    EXPECT_NEAR(bar.angle, 90, 0.01f);
    EXPECT_EQ(bar.flip, SDL_FLIP_NONE);
    // The rectangle is the unturned one, 200 x 40 from (700, 220); the turn is carried by the
    // angle alone.
    expectRect(bar.rect, 700, 640 - 420, 200, 40);

    const DrawCall& text = frame.calls[3];
    EXPECT_EQ(image(text).kind, DrawImage::Kind::Text);
    // Tabs separate the log's fields, so this text comes back whole only if its tab and backslash
    // are escaped.
    EXPECT_EQ(image(text).text, "tab\there\\");
    EXPECT_EQ(image(text).fontSize, 30);
    EXPECT_EQ(text.colour.r, 10);
    EXPECT_EQ(text.colour.b, 30);

    ASSERT_EQ(log->frames[1].calls.size(), 1u);
    const DrawCall& fade = log->frames[1].calls[0];
    EXPECT_EQ(fade.kind, DrawCall::Kind::Fill);
    expectRect(fade.rect, 0, 0, 1096, 640);
    EXPECT_EQ(fade.colour.a, 128);
    EXPECT_EQ(fade.blend, SDL_BLENDMODE_BLEND);
}

TEST(DrawCallLog, WrongLinesAreRefusedByNumber) {
    const std::string header = "# sugarplum draw calls 1\n";
    const std::string frame = "frame\t1\t1096\t640\tHome\n";
    const std::string image = "image\t0\tfile\t/a.png\n";
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {"frame\t1\t1096\t640\tHome\n", "line 1: not a draw call log"},
        {header + "fill\t0\t0\t1\t1\t0\t0\t0\t255\tnone\n",
         "line 2: a call before the first frame"},
        {header + "image\t1\tfile\t/a.png\n", "line 2: images are numbered in order"},
        {header + frame + "copy\t0\t0\t0\t1\t1\t0\tnone\t0\t0\t0\t255\tblend\n",
         "line 3: a copy is"},
        {header + image + frame + "copy\t0\t0\t0\t1\t1\t0\tnone\t0\t0\t300\t255\tblend\n",
         "line 4: a copy is"},
        {header + frame + "fill\t0\t0\t1\t1\t0\t0\t0\t255\tglow\n", "line 3: a fill is"},
        {header + frame + "fill\t0\t0\t1\t1\n", "line 3: 5 fields where 10 belong"},
        {header + "frame\t1\t0\t640\tHome\n", "line 2: a frame is"},
        {header + frame + "paint\n", "line 3: no such line: 'paint'"},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.text);
        std::string error;
        EXPECT_FALSE(sdl::readDrawCallLog(in, error)) << c.text;
        // Found at position 0, so the expected text must begin the message; the rest of it is free
        // to change.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

} // namespace
} // namespace sp::sdltest
