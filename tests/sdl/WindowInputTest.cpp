/*
 * Feeds hand-made SDL events to WindowInput and ready-made touches to EdgeSwipe, then compares the
 * whole output queue with the expected one, so a surplus event fails a test just as a missing one
 * does. Both classes append to a vector the test owns and remember the touch in progress between
 * calls, so the order of events matters and each table row starts with a fresh object. Points are
 * in a design space of 1096 x 640 with y up, while SDL counts y downwards. The last test checks
 * how such events are written as script lines.
 */
#include "platform/EdgeSwipe.h"
#include "sdl/WindowInput.h"

#include <gtest/gtest.h>

#include <vector>

namespace sp::sdl {
namespace {

using Kind = InputEvent::Kind;

// SDL_Event is a union, so the position has to go into the member that belongs to the type: motion
// for moves, button for presses and releases. Any type other than SDL_MOUSEMOTION is filled in as
// a left button event.
SDL_Event mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

// SDL gives finger positions as fractions of the window, 0 to 1 with y down, not as pixels; the id
// tells fingers apart that are down together.
SDL_Event finger(Uint32 type, SDL_FingerID id, float fx, float fy) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = fx;
    e.tfinger.y = fy;
    return e;
}

// Sets both the physical key and its symbol, as SDL does, so the tests hold whichever of the two
// the translation reads.
SDL_Event keyUp(SDL_Scancode code, SDL_Keycode sym) {
    SDL_Event e{};
    e.type = SDL_KEYUP;
    e.key.keysym.scancode = code;
    e.key.keysym.sym = sym;
    return e;
}

// The two data fields carry the new width and height for a size change; the other window events
// used here leave them 0.
SDL_Event window(Uint8 what, int w = 0, int h = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.data1 = w;
    e.window.data2 = h;
    return e;
}

// The scale is the smaller of w / 1096 and h / 640, and what is left over is split evenly into
// margins. For 2192 x 960 it is min(2, 1.5) = 1.5, the picture is 1644 pixels wide and each side
// margin 274. Pixel (0, 960) is then x = (0 - 274) / 1.5 = -182.67 and y = 640 - 960 / 1.5 = 0.
// Points in the margins are not clamped: they come out negative or beyond the design's size.
TEST(WindowInputTest, WindowPixelsMapToDesignPointsScaledAlikeAndCentredWithYUp) {
    struct Case {
        int w, h;
        Vec2 pixel, point;
    };
    const Case cases[] = {
        {2192, 1280, {1096, 640}, {548, 320}}, // the design's own shape, twice its size
        {2192, 1280, {1, 1}, {0.5f, 639.5f}},
        {2192, 960, {1096, 480}, {548, 320}}, // wider: margins left and right
        {2192, 960, {274, 0}, {0, 640}},
        {2192, 960, {0, 960}, {-182.67f, 0}},
        {1024, 768, {0, 85.02f}, {0, 640}}, // 4:3: margins above and below
        {1024, 768, {512, 0}, {548, 731}},
        {1280, 640, {92, 320}, {0, 320}}, // 2:1
    };
    for (const Case& c : cases) {
        WindowInput input;
        input.setWindowSize(c.w, c.h);
        const Vec2 p = input.toDesign(c.pixel.x, c.pixel.y);
        // The table's values are rounded to two decimals, so the comparison leaves room for a
        // little more than one hundredth.
        EXPECT_NEAR(p.x, c.point.x, 0.011) << c.w << "x" << c.h;
        EXPECT_NEAR(p.y, c.point.y, 0.011) << c.w << "x" << c.h;
    }
}

// The moves before the press and after the release leave nothing in the queue. Of the two moves
// while held, (110, 600) is overwritten by (120, 600), since only the latest position of an unread
// run of moves is kept. The release carries its own position, 260 / 2 = 130, without a move
// leading up to it.
TEST(WindowInputTest, LeftMouseButtonIsOneTouchAndMovesCountOnlyWhileHeld) {
    WindowInput input;
    std::vector<InputEvent> q;
    // The size has to come first, as it sets the scale for what follows: at twice the design's
    // size, pixel (200, 80) is x = 200 / 2 = 100 and y = 640 - 80 / 2 = 600.
    input.translate(window(SDL_WINDOWEVENT_SIZE_CHANGED, 2192, 1280), q);
    input.translate(mouse(SDL_MOUSEMOTION, 10, 10), q);
    input.translate(mouse(SDL_MOUSEBUTTONDOWN, 200, 80), q);
    input.translate(mouse(SDL_MOUSEMOTION, 220, 80), q);
    input.translate(mouse(SDL_MOUSEMOTION, 240, 80), q);       // replaces the move before it
    input.translate(finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f), q); // a second touch is ignored
    input.translate(mouse(SDL_MOUSEBUTTONUP, 260, 80), q);
    input.translate(mouse(SDL_MOUSEMOTION, 280, 80), q);
    const std::vector<InputEvent> want{
        {Kind::Down, {100, 600}, {}}, {Kind::Move, {120, 600}, {}}, {Kind::Up, {130, 600}, {}}};
    EXPECT_EQ(q, want);
}

// The first finger down owns the touch until that same finger is lifted; finger 4's move and
// release must neither show up nor end finger 3's touch. No size is set, so the expected points
// also fix that a new WindowInput maps the window onto the whole design without margins: (0.25,
// 0.75) is x = 0.25 * 1096 = 274 and y = (1 - 0.75) * 640 = 160.
TEST(WindowInputTest, FingersAreTouchesOneAtATime) {
    WindowInput input;
    std::vector<InputEvent> q;
    input.translate(finger(SDL_FINGERDOWN, 3, 0.25f, 0.75f), q);
    input.translate(finger(SDL_FINGERDOWN, 4, 0.9f, 0.9f), q);
    input.translate(finger(SDL_FINGERMOTION, 4, 0.9f, 0.8f), q);
    input.translate(finger(SDL_FINGERUP, 4, 0.9f, 0.8f), q);
    input.translate(finger(SDL_FINGERUP, 3, 0.5f, 0.5f), q);
    const std::vector<InputEvent> want{{Kind::Down, {274, 160}, {}}, {Kind::Up, {548, 320}, {}}};
    EXPECT_EQ(q, want);
}

// Escape, Backspace and the Android back key all become the same Back event, which carries no
// name, while other keys are passed on by name. F11 leaves nothing in the queue, so the game never
// sees it.
TEST(WindowInputTest, BackKeysAndNamedKeysOnRelease) {
    WindowInput input;
    std::vector<InputEvent> q;
    input.translate(keyUp(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), q);
    input.translate(keyUp(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE), q);
    input.translate(keyUp(SDL_SCANCODE_AC_BACK, SDLK_AC_BACK), q);
    input.translate(keyUp(SDL_SCANCODE_A, SDLK_a), q);
    input.translate(keyUp(SDL_SCANCODE_SPACE, SDLK_SPACE), q);
    input.translate(keyUp(SDL_SCANCODE_RETURN, SDLK_RETURN), q);
    input.translate(keyUp(SDL_SCANCODE_F11, SDLK_F11), q); // the window's fullscreen key
    const std::vector<InputEvent> want{{Kind::Back, {}, {}},     {Kind::Back, {}, {}},
                                       {Kind::Back, {}, {}},     {Kind::Key, {}, "a"},
                                       {Kind::Key, {}, "space"}, {Kind::Key, {}, "enter"}};
    EXPECT_EQ(q, want);
    EXPECT_EQ(WindowInput::keyName(SDLK_LSHIFT), "left_shift");
}

// A phone or desktop may report one change in several ways. Minimizing and the app event after it
// both mean the background, yet only the first is queued, and a restore counts only when it ends a
// background.
TEST(WindowInputTest, MinimizeAndRestoreAreBackgroundAndForegroundOnce) {
    WindowInput input;
    std::vector<InputEvent> q;
    input.translate(window(SDL_WINDOWEVENT_RESTORED), q); // not in the background: nothing
    input.translate(window(SDL_WINDOWEVENT_MINIMIZED), q);
    SDL_Event app{};
    app.type = SDL_APP_WILLENTERBACKGROUND;
    input.translate(app, q);
    EXPECT_TRUE(input.isBackground());
    input.translate(window(SDL_WINDOWEVENT_RESTORED), q);
    const std::vector<InputEvent> want{{Kind::Background, {}, {}}, {Kind::Foreground, {}, {}}};
    EXPECT_EQ(q, want);
}

// A touch that starts near a side edge is held back until its direction is clear. It then either
// becomes a single Back, with the rest of the touch swallowed, or is handed on from its Down. The
// rows put the needed inward distance between 45 points, which is too short (1095 to 1050), and
// 90, which is enough (1090 to 1000).
TEST(EdgeSwipeTest, AnInwardSwipeFromAnEdgeIsTheBackKeyAndOtherTouchesPassAsTheyCame) {
    const InputEvent back{Kind::Back, {}, {}};
    auto down = [](float x, float y) { return InputEvent{Kind::Down, {x, y}, {}}; };
    auto move = [](float x, float y) { return InputEvent{Kind::Move, {x, y}, {}}; };
    auto up = [](float x, float y) { return InputEvent{Kind::Up, {x, y}, {}}; };
    struct Case {
        const char* what;
        std::vector<InputEvent> in;
        std::vector<InputEvent> out;
    };
    // A held touch keeps only its Down, not the moves that came while it was undecided: in the row
    // going up the edge, move (30, 140) is missing from the output, and the first move handed on
    // is (40, 200), where the touch is seen to go 32 across but 100 up.
    const Case cases[] = {
        {"from the left edge inward",
         {down(5, 300), move(40, 305), move(80, 310), move(200, 320), up(200, 320)},
         {back}},
        {"from the right edge inward, released at once", {down(1090, 300), up(1000, 300)}, {back}},
        {"a drag from the middle passes at once",
         {down(500, 300), move(300, 300), move(40, 300), up(5, 300)},
         {down(500, 300), move(300, 300), move(40, 300), up(5, 300)}},
        {"a tap at the edge is handed on late, as it came",
         {down(3, 200), up(4, 200)},
         {down(3, 200), up(4, 200)}},
        {"a move mostly up the edge is the game's",
         {down(8, 100), move(30, 140), move(40, 200), move(45, 300), up(45, 300)},
         {down(8, 100), move(40, 200), move(45, 300), up(45, 300)}},
        {"too short an inward move is the game's",
         {down(1095, 300), move(1050, 300), up(1050, 300)},
         {down(1095, 300), move(1050, 300), up(1050, 300)}},
        {"outward from near the edge is no swipe",
         {down(12, 300), move(0, 300), up(0, 300)},
         {down(12, 300), move(0, 300), up(0, 300)}},
        {"a touch whose release never came gives way to the next",
         {down(2, 300), move(100, 300), down(500, 500), up(500, 500)},
         {back, down(500, 500), up(500, 500)}},
        {"keys pass while a touch is held back",
         {down(2, 300), {Kind::Key, {}, "a"}, move(100, 300), up(100, 300), down(500, 500)},
         {{Kind::Key, {}, "a"}, back, down(500, 500)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EdgeSwipe swipe(1096, 640);
        std::vector<InputEvent> out;
        for (const InputEvent& e : c.in) {
            swipe.feed(e, out);
        }
        EXPECT_EQ(out, c.out);
    }
}

// With margins around the design, the swipe is measured from the screen's edge, and a touch
// starting in a margin is either a swipe or dropped whole, even if it is later dragged into the
// scene. A start at x = -50 is 42 points in from the wide screen's edge at -92, too far in to
// begin a swipe.
TEST(EdgeSwipeTest, OnAScreenOfAnotherShapeItStartsAtTheScreensEdgeAndTheMarginIsNothingElse) {
    const InputEvent back{Kind::Back, {}, {}};
    auto down = [](float x, float y) { return InputEvent{Kind::Down, {x, y}, {}}; };
    auto move = [](float x, float y) { return InputEvent{Kind::Move, {x, y}, {}}; };
    auto up = [](float x, float y) { return InputEvent{Kind::Up, {x, y}, {}}; };
    // Screens in design points, as origin and size: the first is a 2:1 window with 92 points spare
    // on each side, its right edge at -92 + 1280 = 1188; the second is a 4:3 one reaching from y =
    // -91 to 731.
    const Rect wide{{-92, 0}, {1280, 640}}, tall{{0, -91}, {1096, 822}};
    struct Case {
        const char* what;
        Rect screen;
        std::vector<InputEvent> in;
        std::vector<InputEvent> out;
    };
    const Case cases[] = {
        {"from the wide screen's left edge inward", wide, {down(-85, 300), up(0, 300)}, {back}},
        {"from its right edge inward", wide, {down(1180, 300), up(1100, 300)}, {back}},
        {"a tap in the margin", wide, {down(-50, 300), up(-50, 300)}, {}},
        {"a drag from the margin into the scene",
         wide,
         {down(-50, 300), move(100, 300), up(200, 300)},
         {}},
        {"a tap at the screen's edge, in the margin", wide, {down(-88, 300), up(-88, 300)}, {}},
        {"the design's own edge is no screen edge now",
         wide,
         {down(5, 300), move(100, 300), up(100, 300)},
         {down(5, 300), move(100, 300), up(100, 300)}},
        {"a tap in the margin above", tall, {down(548, 700), up(548, 700)}, {}},
        {"a swipe from the left edge in the margin above",
         tall,
         {down(4, 700), up(90, 700)},
         {back}},
        {"a tap at the left edge inside the design",
         tall,
         {down(4, 300), up(4, 300)},
         {down(4, 300), up(4, 300)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EdgeSwipe swipe(1096, 640);
        // Without this call the edges are the design's own, 0 and 1096, as the test above relies
        // on.
        swipe.setScreen(c.screen);
        std::vector<InputEvent> out;
        for (const InputEvent& e : c.in) {
            swipe.feed(e, out);
        }
        EXPECT_EQ(out, c.out);
    }
}

// Coordinates are rounded to at most two decimals with trailing zeros cut, so 320 has no point and
// 10.1f does not show its float error. A value that rounds to zero loses its sign: -0.001 is
// written 0, not -0.
TEST(InputEventTest, ScriptLinesUseTheRunnersCommands) {
    EXPECT_EQ(scriptLine({Kind::Down, {548.5f, 320}, {}}), "down 548.5 320");
    EXPECT_EQ(scriptLine({Kind::Move, {0.25f, 639.33f}, {}}), "move 0.25 639.33");
    EXPECT_EQ(scriptLine({Kind::Up, {-0.001f, 10.1f}, {}}), "up 0 10.1");
    EXPECT_EQ(scriptLine({Kind::Back, {}, {}}), "back");
    EXPECT_EQ(scriptLine({Kind::Key, {}, "space"}), "key space");
    EXPECT_EQ(scriptLine({Kind::Background, {}, {}}), "background");
    EXPECT_EQ(scriptLine({Kind::Foreground, {}, {}}), "foreground");
}

} // namespace
} // namespace sp::sdl
