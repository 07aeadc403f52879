#include "sdl/InputRecorder.h"

#include <cstdio>

namespace sp::sdl {

InputRecorder::InputRecorder(const std::string& path) : m_out(path, std::ios::trunc) {
    if (m_out) {
        m_out << "# the player's input, recorded in the window; replay with --headless --script\n";
        m_out.flush();
    }
}

InputRecorder::~InputRecorder() {
    if (m_out) {
        waitUntil(m_lastFrame);
        m_out.flush();
    }
}

std::string InputRecorder::waitLine(std::uint64_t frames) {
    // Four decimals keep the error under 1/300 of a frame, so the
    // runner's rounding to the nearest frame gets the count back exactly.
    char text[48];
    std::snprintf(text, sizeof text, "%.4f", static_cast<double>(frames) / 60.0);
    std::string s = text;
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') {
        s.pop_back();
    }
    return "wait " + s;
}

void InputRecorder::waitUntil(std::uint64_t frame) {
    if (frame > m_writtenFrame) {
        m_out << waitLine(frame - m_writtenFrame) << '\n';
        m_writtenFrame = frame;
    }
}

void InputRecorder::record(const InputEvent& event, std::uint64_t frame) {
    if (!m_out) {
        return;
    }
    reachFrame(frame);
    waitUntil(frame);
    m_out << scriptLine(event) << '\n';
    m_out.flush();
}

} // namespace sp::sdl
