#pragma once

#include "sdl/Backend.h"
#include "sdl/WindowSession.h"

#include <SDL.h>

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace sptest {

/// The real game in a window session (SDL's dummy video driver unless another is set), stepped
/// one frame at a time with SDL events pushed as a player's mouse, fingers and keys would make
/// them. Links are noted, never opened.
class WindowDriver {
public:
    /// `options.assetsDir` defaults to the build's assets; `openLink` and `events` are the
    /// driver's own.
    explicit WindowDriver(sp::sdl::WindowOptions options = {});
    ~WindowDriver();

    sp::sdl::WindowSession& session() { return *m_session; }
    sp::Engine& engine() { return m_session->engine(); }
    /// Runs `count` frames, one step each; false once the session is over.
    bool frames(int count = 1);
    /// Runs frames for `seconds`, rounded to whole frames.
    bool wait(double seconds);

    /// A left-button press and release at design point (x, y), with `held` frames between.
    void click(float x, float y, int held = 0);
    void mouse(Uint32 type, float x, float y);
    /// A finger event at design point (x, y).
    void finger(Uint32 type, float x, float y);
    /// A key pressed and released.
    void key(SDL_Scancode code, SDL_Keycode sym);

    /// The design point as window pixels (from the window's top left).
    SDL_Point pixel(float x, float y);
    /// Writes what the window shows now as a PNG; false when it cannot be read back.
    bool screenshot(const std::string& pngPath);
    /// The layer class of the running scene; empty when none.
    std::string runningClass();
    /// Links the game has had opened.
    const std::vector<std::string>& opened() const { return *m_opened; }
    /// The runner's events of the session so far, one JSON line each.
    std::string events() const { return m_events.str(); }

private:
    std::shared_ptr<std::vector<std::string>> m_opened;
    std::ostringstream m_events;
    std::unique_ptr<sp::sdl::WindowSession> m_session;
};

} // namespace sptest
