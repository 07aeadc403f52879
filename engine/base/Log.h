#pragma once

#include <string>
#include <string_view>

namespace sp {

enum class LogPriority { Debug, Info, Warn, Error };

/// Lower-case name as printed in logs and events ("debug", "info", "warn", "error").
inline const char* toString(LogPriority priority) {
    switch (priority) {
    case LogPriority::Debug:
        return "debug";
    case LogPriority::Info:
        return "info";
    case LogPriority::Warn:
        return "warn";
    case LogPriority::Error:
        return "error";
    }
    return "info";
}

/// Where log lines go; the platform provides one.
class Logger {
public:
    virtual ~Logger() = default;
    virtual void log(LogPriority priority, std::string_view tag, std::string_view text) = 0;
};

} // namespace sp
