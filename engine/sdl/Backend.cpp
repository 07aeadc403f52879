/*
 * Creates the SDL text measurer and screenshooter behind their abstract types, so callers need not
 * know the concrete classes.
 */
#include "sdl/Backend.h"

#include "sdl/OffscreenScreenshooter.h"
#include "sdl/SdlTextMeasurer.h"

namespace sp::sdl {

std::unique_ptr<TextMeasurer> makeTextMeasurer() {
    return std::make_unique<SdlTextMeasurer>();
}

std::unique_ptr<TextMeasurer> makeTextMeasurer(Logger& log) {
    return std::make_unique<SdlTextMeasurer>(log);
}

std::unique_ptr<Screenshooter> makeScreenshooter(Engine& engine) {
    auto shooter = std::make_unique<OffscreenScreenshooter>(engine);
    // A shooter that is not ready is destroyed here, and the caller gets null.
    if (!shooter->ready()) {
        return nullptr;
    }
    return shooter;
}

} // namespace sp::sdl
