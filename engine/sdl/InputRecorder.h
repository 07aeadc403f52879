#pragma once

#include "platform/InputEvent.h"
#include "services/StoredValue.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace sp::sdl {

/// Writes the player's input as a script for the runner, each event at the frame it was
/// delivered in, with `wait` lines between them; flushed line by line, so a session that ends
/// abruptly is kept up to its last event. Headed by the window's seed and the store's contents
/// at launch, the script alone replays headless to the same events.
class InputRecorder {
public:
    /// Opens (truncates) `path`; check `isOpen`.
    explicit InputRecorder(const std::string& path);
    /// Ends the script with a wait up to the last frame run.
    ~InputRecorder();

    bool isOpen() const { return m_out.is_open() && m_out.good(); }
    /// Before the launch: the `seed` line and a `set` line for each of `contents`. Returns the
    /// keys that no script line can carry (a blank in the key, a value that is not finite).
    std::vector<std::string> writeLaunch(std::uint32_t seed,
                                         const std::vector<StoredValue>& contents);
    /// `event` is delivered after `frame` frames have run since launch.
    void record(const InputEvent& event, std::uint64_t frame);
    /// Frames run so far; the closing wait reaches this frame.
    void reachFrame(std::uint64_t frame) { m_lastFrame = std::max(m_lastFrame, frame); }

    /// A `wait` line worth exactly `frames` frames of 1/60 s ("wait 0.1167" for 7).
    static std::string waitLine(std::uint64_t frames);
    /// The `set` line that writes `value` exactly ("set coin int 40"); empty when none can.
    static std::string setLine(const StoredValue& value);

private:
    void waitUntil(std::uint64_t frame);

    std::ofstream m_out;
    std::uint64_t m_writtenFrame = 0;
    std::uint64_t m_lastFrame = 0;
};

} // namespace sp::sdl
