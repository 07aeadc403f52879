#pragma once

#include "sdl/Backend.h"

#include <SDL.h>

#include <memory>
#include <optional>
#include <string>

namespace sp {
class Engine;
class ParentGate;
} // namespace sp

namespace sp::sdl {

class WindowPlatform;

/// One game in a window: the window and its renderer, the audio device, the store, the engine
/// with the game, and one step of the frame loop. `runWindow` paces the steps by the clock;
/// tests step it frame by frame with SDL events pushed in between.
class WindowSession {
public:
    WindowSession(const WindowOptions& options, const StartUp& startUp);
    ~WindowSession();
    WindowSession(const WindowSession&) = delete;
    WindowSession& operator=(const WindowSession&) = delete;

    /// Empty once the game runs; otherwise why it could not start.
    const std::string& error() const { return m_error; }
    /// Takes the window's pending events, runs `frames` frames (the input first, as the script
    /// runner delivers it) and, when at least one ran, draws and presents the last one. Returns
    /// the exit status once the session is over (the window closed or the game ended).
    std::optional<int> step(int frames);
    /// Whether the last step presented a frame and the present waited for the display (the
    /// loop then needs no sleep).
    bool waitedForDisplay() const;

    Engine& engine();
    WindowPlatform& platform();
    /// The grown-ups' gate; null when links open at once.
    ParentGate* gate();
    SDL_Window* window();
    SDL_Renderer* renderer();

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
    std::string m_error;
};

} // namespace sp::sdl
