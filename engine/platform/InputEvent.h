#pragma once

#include "base/Vec2.h"

#include <string>

namespace sp {
class Application;
class Engine;

/// One piece of the player's input as the engine receives it, and as a script line records it.
struct InputEvent {
    enum class Kind { Down, Move, Up, Back, Key, Background, Foreground };

    Kind kind = Kind::Down;
    /// Touches: design points, rounded to two decimals so a recorded script replays the very
    /// same points.
    Vec2 point;
    /// Kind::Key: the key's name ("a", "space", "enter").
    std::string key;

    bool operator==(const InputEvent&) const = default;
};

/// The event as a line of the script runner's format ("down 548.5 320", "back", "key a").
std::string scriptLine(const InputEvent& event);

/// Hands the event to the engine's input dispatcher, or the application's background and
/// foreground notifications.
void deliver(const InputEvent& event, Engine& engine, Application& app);

} // namespace sp
