/*
 * Turns input events into script lines, each placed in time by a wait counted from the last line
 * that needed one. The launch lines come first, then events in frame order; the destructor adds
 * the last wait. If the file did not open, the writing methods do nothing.
 */
#include "sdl/InputRecorder.h"

#include <cmath>
#include <cstdio>
#include <type_traits>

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
    // Trims trailing zeros: 30 frames give "0.5000" and then "0.5". The point shields the whole
    // part: 600 frames give "10.0000", then "10." and, with the point dropped below, "10".
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') {
        s.pop_back();
    }
    return "wait " + s;
}

std::string InputRecorder::setLine(const StoredValue& stored) {
    // The line is split at blanks, so the key must be a single word.
    const bool oneWord = !stored.key.empty() && stored.key[0] != '#' &&
                         stored.key.find_first_of(" \t\r\n") == std::string::npos;
    if (!oneWord) {
        return {};
    }
    return std::visit(
        [&](auto v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>) {
                return "set " + stored.key + " bool " + (v ? "true" : "false");
            } else if constexpr (std::is_same_v<T, int>) {
                return "set " + stored.key + " int " + std::to_string(v);
            } else {
                if (!std::isfinite(v)) {
                    return {};
                }
                // Nine significant digits bring every float back bit for bit.
                char text[32];
                std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
                return "set " + stored.key + " float " + text;
            }
        },
        stored.value);
}

std::vector<std::string> InputRecorder::writeLaunch(std::uint32_t seed,
                                                    const std::vector<StoredValue>& contents) {
    std::vector<std::string> unwritable;
    if (!m_out) {
        return unwritable;
    }
    m_out << "seed " << seed << '\n';
    for (const StoredValue& stored : contents) {
        if (const std::string line = setLine(stored); !line.empty()) {
            m_out << line << '\n';
        } else {
            unwritable.push_back(stored.key);
        }
    }
    m_out.flush();
    return unwritable;
}

// Waits are differences between whole frame counts, so rounding does not add up. Events at frames
// 7, 7 and 19 write "wait 0.1167", no wait, then "wait 0.2". A frame already passed writes
// nothing.
void InputRecorder::waitUntil(std::uint64_t frame) {
    if (frame > m_writtenFrame) {
        m_out << waitLine(frame - m_writtenFrame) << '\n';
        m_writtenFrame = frame;
    }
}

void InputRecorder::record(const InputEvent& event, std::uint64_t frame) {
    recordLine(scriptLine(event), frame);
}

void InputRecorder::recordLine(const std::string& line, std::uint64_t frame) {
    if (!m_out) {
        return;
    }
    // Noted first, so the closing wait cannot fall short of the last event.
    reachFrame(frame);
    waitUntil(frame);
    m_out << line << '\n';
    m_out.flush();
}

} // namespace sp::sdl
