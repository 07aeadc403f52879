// The window build's frame loop: the session's steps paced by the clock.
#include "platform/FixedStep.h"
#include "sdl/Backend.h"
#include "sdl/SystemMemory.h"
#include "sdl/WindowSession.h"

#include "runtime/Engine.h"

#include <SDL.h>

#include <cstdio>

namespace sp::sdl {

int runWindow(const WindowOptions& options, const StartUp& startUp) {
    mapLargeAllocationsApart();
    WindowSession session(options, startUp);
    if (!session.error().empty()) {
        std::fprintf(stderr, "sugarplum: %s\n", session.error().c_str());
        return 1;
    }
    FixedStep step(session.engine().director().animationInterval());
    const double tickSec = 1.0 / static_cast<double>(SDL_GetPerformanceFrequency());
    auto now = [tickSec] { return static_cast<double>(SDL_GetPerformanceCounter()) * tickSec; };
    // The first frame is due at once.
    double last = now() - step.step();
    while (true) {
        const double start = now();
        const int frames = step.advance(start - last);
        last = start;
        if (auto status = session.step(frames)) {
            return *status;
        }
        // A present that waits for the display paces the loop itself; otherwise sleep until
        // the next frame is due.
        if (!session.waitedForDisplay()) {
            const auto ms = static_cast<Uint32>(step.untilNext() * 1000.0);
            if (ms > 0) {
                SDL_Delay(ms);
            }
        }
    }
}

} // namespace sp::sdl
