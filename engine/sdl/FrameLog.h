#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace sp::sdl {

/// Writes one line for each frame the window shows, so a benchmark can read a play-through's
/// frame times: the frame's number, when it was shown (seconds since the epoch, so the time
/// from a launch can be taken from outside), how long it took from its start to its present (ms)
/// and the running scene's class. Tab-separated, after one header line starting with '#'; each
/// line is flushed, so a stopped game leaves a whole log.
class FrameLog {
public:
    explicit FrameLog(const std::string& path);
    ~FrameLog();
    FrameLog(const FrameLog&) = delete;
    FrameLog& operator=(const FrameLog&) = delete;

    bool isOpen() const { return m_file != nullptr; }
    void frameShown(std::uint64_t frame, double frameSec, const std::string& scene);

private:
    std::FILE* m_file = nullptr;
};

} // namespace sp::sdl
