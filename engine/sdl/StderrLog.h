#pragma once

#include "base/Log.h"

namespace sp::sdl {

/// Log lines on standard error: "sugarplum PRIORITY [TAG] TEXT".
class StderrLog final : public Logger {
public:
    void log(LogPriority priority, std::string_view tag, std::string_view text) override;
};

} // namespace sp::sdl
