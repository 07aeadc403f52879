#pragma once

#include "sdl/FontCache.h"
#include "sdl/StderrLog.h"
#include "services/TextMeasurer.h"

namespace sp::sdl {

/// Label sizes as SDL_ttf draws them: the text's advance width and the font's line height.
/// Needs no display. A font that cannot be read is reported once and measured approximately.
class SdlTextMeasurer final : public TextMeasurer {
public:
    /// Reports unreadable fonts on standard error.
    SdlTextMeasurer() : m_fonts(m_stderr) {}
    /// `log` must outlive the measurer.
    explicit SdlTextMeasurer(Logger& log) : m_fonts(log) {}
    Size measure(const std::string& text, const std::string& fontPath, float fontSize) override;

private:
    StderrLog m_stderr;
    FontCache m_fonts;
    ApproximateTextMeasurer m_fallback;
};

} // namespace sp::sdl
