#pragma once

#include "base/Log.h"

namespace sp::sdl {

/// Log lines on standard error: "sugarplum PRIORITY [TAG] TEXT", those below `least` left out
/// (debug lines are for developers, not for a player's terminal).
class StderrLog final : public Logger {
public:
    explicit StderrLog(LogPriority least = LogPriority::Info) : m_least(least) {}
    void log(LogPriority priority, std::string_view tag, std::string_view text) override;

private:
    LogPriority m_least;
};

} // namespace sp::sdl
