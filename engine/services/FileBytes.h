#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sp {

/// The bytes of the file at `path`; nothing when it cannot be read.
std::optional<std::vector<std::uint8_t>> readFileBytes(const std::string& path);

} // namespace sp
