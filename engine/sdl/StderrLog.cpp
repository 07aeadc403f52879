/*
 * Prints messages of priority m_least or above to standard error.
 */
#include "sdl/StderrLog.h"

#include <cstdio>

namespace sp::sdl {

void StderrLog::log(LogPriority priority, std::string_view tag, std::string_view text) {
    if (priority < m_least) {
        return;
    }
    // A string_view need not end in a null, so its length is passed.
    std::fprintf(stderr, "sugarplum %s [%.*s] %.*s\n", toString(priority),
                 static_cast<int>(tag.size()), tag.data(), static_cast<int>(text.size()),
                 text.data());
}

} // namespace sp::sdl
