/*
 * Writes a tab-separated row per frame to a file that the constructor truncates and the destructor
 * closes. When the file cannot be opened, m_file is null and frameShown() does nothing.
 */
#include "sdl/FrameLog.h"

#include <chrono>

namespace sp::sdl {

FrameLog::FrameLog(const std::string& path) : m_file(std::fopen(path.c_str(), "w")) {
    if (m_file) {
        std::fputs("# frame\tshown (s since the epoch)\tms\tscene\n", m_file);
        std::fflush(m_file);
    }
}

FrameLog::~FrameLog() {
    if (m_file) {
        std::fclose(m_file);
    }
}

void FrameLog::frameShown(std::uint64_t frame, double frameSec, const std::string& scene) {
    if (!m_file) {
        return;
    }
    const double now =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    // A frameSec of 0.0167 is written as 16.700. The dash for an empty scene keeps the fourth
    // column filled.
    std::fprintf(m_file, "%llu\t%.6f\t%.3f\t%s\n", static_cast<unsigned long long>(frame), now,
                 frameSec * 1000.0, scene.empty() ? "-" : scene.c_str());
    std::fflush(m_file);
}

} // namespace sp::sdl
