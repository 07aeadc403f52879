#pragma once

#include "gate/GateLook.h"

#include <functional>
#include <memory>

namespace sp {
class Application;
class Engine;
} // namespace sp

namespace sp::web {

/// Creates the game's application object once the engine exists (the start-up hook).
using StartUp = std::function<std::unique_ptr<Application>(Engine&)>;

/// Starts the game on the page: the browser decodes the assets (the loading bar follows), then
/// the game runs at a fixed step of 1/60 s on the browser's animation frames. Returns at once;
/// the page keeps the game running. Links and the grown-ups' corner wait for the gate in
/// `gateLook`, unless the page says otherwise (?gate=off).
void runWeb(StartUp startUp, GateLook gateLook);

} // namespace sp::web
