// Placeholder until the SDL backend lands: no window, approximate text, no screenshots.
#include "sdl/Backend.h"

#include "headless/Screenshooter.h"
#include "services/TextMeasurer.h"

#include <cstdio>

namespace sp::sdl {

int runWindow(const WindowOptions&, const StartUp&) {
    std::fprintf(stderr, "sugarplum: this build has no window; use --headless --script FILE\n");
    return 1;
}

std::unique_ptr<TextMeasurer> makeTextMeasurer() {
    return std::make_unique<ApproximateTextMeasurer>();
}

std::unique_ptr<Screenshooter> makeScreenshooter(Engine&) {
    return nullptr;
}

} // namespace sp::sdl
