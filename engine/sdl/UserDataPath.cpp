/*
 * Takes the first usable base folder, from the environment, then the password database, then the
 * working directory, and only builds the path: nothing is created here.
 */
#include "sdl/UserDataPath.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace sp::sdl {

std::filesystem::path defaultStorePath() {
    namespace fs = std::filesystem;
    const fs::path leaf = fs::path("sugarplum") / "settings.sqlite";
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && fs::path(xdg).is_absolute()) {
        return fs::path(xdg) / leaf;
    }
    const char* home = std::getenv("HOME");
    // An empty HOME counts as unset.
    if (!home || !*home) {
        const passwd* pw = getpwuid(getuid());
        home = pw ? pw->pw_dir : nullptr;
    }
    return fs::path(home && *home ? home : ".") / ".local" / "share" / leaf;
}

} // namespace sp::sdl
