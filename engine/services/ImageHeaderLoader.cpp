/*
 * Tries the file as a PNG and then as a JPEG, going by its bytes and not its extension, and
 * returns the size with null pixels. Both parsers share one stream, and each rewinds it before
 * reading.
 */
#include "services/ImageHeaderLoader.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <vector>

namespace sp {

namespace {

std::optional<Size> pngSize(std::ifstream& in) {
    // Covers the 8-byte signature, the first chunk's length and type, and the width and height at
    // offsets 16 and 20.
    std::array<unsigned char, 24> h{};
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(h.data()), h.size())) {
        return std::nullopt;
    }
    static constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    for (std::size_t i = 0; i < 8; ++i) {
        if (h[i] != kSignature[i]) {
            return std::nullopt;
        }
    }
    if (h[12] != 'I' || h[13] != 'H' || h[14] != 'D' || h[15] != 'R') {
        return std::nullopt;
    }
    auto be32 = [&](std::size_t at) {
        return (std::uint32_t(h[at]) << 24) | (std::uint32_t(h[at + 1]) << 16) |
               (std::uint32_t(h[at + 2]) << 8) | std::uint32_t(h[at + 3]);
    };
    const std::uint32_t w = be32(16), hgt = be32(20);
    if (w == 0 || hgt == 0) {
        return std::nullopt;
    }
    return Size{static_cast<float>(w), static_cast<float>(hgt)};
}

std::optional<Size> jpegSize(std::ifstream& in) {
    in.seekg(0);
    auto byte = [&]() -> int { return in.get(); };
    if (byte() != 0xFF || byte() != 0xD8) {
        return std::nullopt;
    }
    while (in) {
        int marker = byte();
        // A marker may be preceded by several 0xFF fill bytes; the loop ends on the first other
        // byte, or on -1 at the end of the file.
        while (marker == 0xFF) {
            marker = byte();
        }
        if (marker < 0) {
            return std::nullopt;
        }
        const int hi = byte(), lo = byte();
        if (hi < 0 || lo < 0) {
            return std::nullopt;
        }
        const int length = (hi << 8) | lo;
        // C4, C8 and CC lie in the range but do not start a frame, so they hold no size.
        const bool startOfFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame) {
            byte(); // precision
            const int h1 = byte(), h0 = byte(), w1 = byte(), w0 = byte();
            // Once the stream has ended every later get() also returns -1, so testing the last
            // byte covers the three before it.
            if (w0 < 0) {
                return std::nullopt;
            }
            const int w = (w1 << 8) | w0, hgt = (h1 << 8) | h0;
            if (w == 0 || hgt == 0) {
                return std::nullopt;
            }
            return Size{static_cast<float>(w), static_cast<float>(hgt)};
        }
        // The length counts its own two bytes: 16 leaves 14 to skip, and less than 2 would move
        // backwards.
        if (length < 2) {
            return std::nullopt;
        }
        in.seekg(length - 2, std::ios::cur);
    }
    return std::nullopt;
}

} // namespace

std::optional<LoadedImage> ImageHeaderLoader::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::optional<Size> size = pngSize(in);
    if (!size) {
        // A file under 24 bytes leaves the fail bit set, and the seek in jpegSize would then do
        // nothing.
        in.clear();
        size = jpegSize(in);
    }
    if (!size) {
        return std::nullopt;
    }
    return LoadedImage{*size, nullptr};
}

} // namespace sp
