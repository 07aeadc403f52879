/*
 * Gives an input event its two outlets: text for a recorded script and calls into the running
 * game. Both switch over the same kinds, so a new kind needs a case in each.
 */
#include "platform/InputEvent.h"

#include "runtime/Application.h"
#include "runtime/Engine.h"

#include <cmath>
#include <cstdio>

namespace sp {

namespace {

std::string number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    std::string s = text;
    // Two decimals are always printed, so for finite values the trim stops at the point and spares
    // the zeros of whole numbers: "320.00" becomes "320." and then "320", "548.50" becomes
    // "548.5".
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') {
        s.pop_back();
    }
    // A tiny negative such as -0.001 prints as "-0.00" and trims to "-0", which is written as
    // plain zero.
    return s == "-0" ? "0" : s;
}

std::string pointLine(const char* command, Vec2 p) {
    return std::string(command) + " " + number(p.x) + " " + number(p.y);
}

} // namespace

std::string scriptLine(const InputEvent& event) {
    switch (event.kind) {
    case InputEvent::Kind::Down:
        return pointLine("down", event.point);
    case InputEvent::Kind::Move:
        return pointLine("move", event.point);
    case InputEvent::Kind::Up:
        return pointLine("up", event.point);
    case InputEvent::Kind::Back:
        return "back";
    case InputEvent::Kind::Key:
        return "key " + event.key;
    case InputEvent::Kind::Background:
        return "background";
    case InputEvent::Kind::Foreground:
        return "foreground";
    }
    // Reached only by a value outside the enumeration; the line is then empty.
    return {};
}

void deliver(const InputEvent& event, Engine& engine, Application& app) {
    // One touch at a time, always id 0: as the script runner delivers them.
    const Touch touch{0, event.point};
    switch (event.kind) {
    case InputEvent::Kind::Down:
        engine.input().touchBegan(touch);
        break;
    case InputEvent::Kind::Move:
        engine.input().touchMoved(touch);
        break;
    case InputEvent::Kind::Up:
        engine.input().touchEnded(touch);
        break;
    case InputEvent::Kind::Back:
        // Keys arrive as a release alone, with no press before it.
        engine.input().keyReleased({KeyCode::Back, "back"});
        break;
    case InputEvent::Kind::Key:
        engine.input().keyReleased({KeyCode::Other, event.key});
        break;
    case InputEvent::Kind::Background:
        app.applicationDidEnterBackground();
        break;
    case InputEvent::Kind::Foreground:
        app.applicationWillEnterForeground();
        break;
    }
}

} // namespace sp
