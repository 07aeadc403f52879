#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace spfuzz {

/// A directory of this process for the files an input is written to: in memory where the
/// system has one, so an input costs no disk.
std::filesystem::path scratchDir();

/// Writes `size` bytes at `data` to `path`, replacing it.
void writeInput(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size);

/// The bytes of `path`; empty when it cannot be read.
std::string readFile(const std::filesystem::path& path);

} // namespace spfuzz
