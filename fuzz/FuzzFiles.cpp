/*
 * Gives the fuzz targets a scratch directory of their own process and reads and writes whole files
 * in binary mode, so bytes come back unchanged.
 */
#include "FuzzFiles.h"

#include <fstream>
#include <iterator>
#include <unistd.h>

namespace spfuzz {

std::filesystem::path scratchDir() {
    // Chosen and created at the first call, then reused for later inputs.
    static const std::filesystem::path dir = [] {
        std::error_code error;
        std::filesystem::path base = "/dev/shm";
        if (!std::filesystem::is_directory(base, error)) {
            base = std::filesystem::temp_directory_path();
        }
        // The process id keeps fuzzers running side by side from overwriting each other's files.
        const std::filesystem::path mine = base / ("sp-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(mine, error);
        return mine;
    }();
    return dir;
}

void writeInput(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace spfuzz
