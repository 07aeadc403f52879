/*
 * Checks the framing of an MP3 held in memory without decoding it. checkSound steps over a leading
 * ID3 tag, then hops from frame to frame by the length that frameLength works out from each 4-byte
 * header. Audio data is not looked at, so an empty result speaks only for tags and frame
 * boundaries.
 */
#include "services/SoundCheck.h"

#include <cstring>

namespace sp {

namespace {

/// The length of the MPEG audio frame whose header starts at `h`, or 0 when it is none.
std::size_t frameLength(const std::uint8_t* h) {
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) {
        return 0;
    }
    const int version = (h[1] >> 3) & 3; // 0: 2.5, 2: 2, 3: 1
    const int layer = (h[1] >> 1) & 3;   // 1: III, 2: II, 3: I
    const int bitrateIndex = h[2] >> 4;
    const int rateIndex = (h[2] >> 2) & 3;
    const int padding = (h[2] >> 1) & 1;
    // Reserved values, and bitrate index 0, the free format, whose length the header alone does
    // not give.
    if (version == 1 || layer == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) {
        return 0;
    }
    static constexpr int kBitrates[2][3][15] = {
        // MPEG 1: layer I, II, III
        {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
         {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
         {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
        // MPEG 2 and 2.5
        {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
    static constexpr int kRates[3] = {44100, 48000, 32000};
    const bool mpeg1 = version == 3;
    const int rate = kRates[rateIndex] / (mpeg1 ? 1 : version == 2 ? 2 : 4);
    const int bitrate = kBitrates[mpeg1 ? 0 : 1][3 - layer][bitrateIndex] * 1000;
    if (layer == 3) {
        return static_cast<std::size_t>((12 * bitrate / rate + padding) * 4);
    }
    const int perFrame = (layer == 1 && !mpeg1) ? 72 : 144;
    return static_cast<std::size_t>(perFrame * bitrate / rate + padding);
}

} // namespace

std::string checkSound(std::span<const std::uint8_t> bytes) {
    std::size_t at = 0;
    const bool tagged = bytes.size() >= 3 && std::memcmp(bytes.data(), "ID3", 3) == 0;
    if (tagged) {
        if (bytes.size() < 10) {
            return "cut short in its tag";
        }
        // The tag's size is in 7-bit bytes, after its 10-byte header (and a footer if flagged).
        const std::size_t size = (std::size_t(bytes[6] & 0x7F) << 21) |
                                 (std::size_t(bytes[7] & 0x7F) << 14) |
                                 (std::size_t(bytes[8] & 0x7F) << 7) | (bytes[9] & 0x7F);
        at = 10 + size + ((bytes[5] & 0x10) ? 10 : 0);
        // Keeps at within the file; past the end, the unsigned subtraction in the loop would wrap.
        if (at > bytes.size()) {
            return "cut short in its tag";
        }
    } else if (bytes.size() < 4 || frameLength(bytes.data()) == 0) {
        // Not an MP3: its own decoder knows it.
        return {};
    }
    std::size_t frames = 0;
    while (bytes.size() - at >= 4) {
        if (bytes.size() - at == 128 && std::memcmp(&bytes[at], "TAG", 3) == 0) {
            break;
        }
        const std::size_t length = frameLength(&bytes[at]);
        // A length of 0 would leave at in place and the loop would never end.
        if (length < 4) {
            return "damaged: no frame header at byte " + std::to_string(at);
        }
        if (bytes.size() - at < length) {
            return "cut short in frame " + std::to_string(frames);
        }
        at += length;
        ++frames;
    }
    // Only a tagged file can get here without a frame.
    if (frames == 0) {
        return "cut short: no sound frames";
    }
    // One to three bytes left cannot hold a header; the 128 of a closing tag pass.
    if (at != bytes.size() && bytes.size() - at < 4 && bytes.size() - at != 0) {
        return "cut short in frame " + std::to_string(frames);
    }
    return {};
}

} // namespace sp
