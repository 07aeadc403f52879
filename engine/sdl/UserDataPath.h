#pragma once

#include <filesystem>

namespace sp::sdl {

/// Where the window build keeps the settings store by default:
/// `$XDG_DATA_HOME/sugarplum/settings.sqlite`, or `~/.local/share/sugarplum/settings.sqlite`
/// when XDG_DATA_HOME is unset, empty or relative (as the XDG base directory rules say).
std::filesystem::path defaultStorePath();

} // namespace sp::sdl
