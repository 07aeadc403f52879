/*
 * Finds the size of PNG and JPEG pictures at two depths. `checkPicture` walks a whole picture in
 * memory, chunk by chunk or segment by segment, and gives a size or a problem. `pictureHeaderSize`
 * reads a file only as far as its dimensions. Both pass the dimensions through `within`, which
 * sets the limits. Neither decodes pixels, so a picture that passes may still fail in a decoder.
 */
#include "services/PictureCheck.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>

namespace sp {

namespace {

constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Big-endian, as PNG stores its numbers: 00 00 02 80 is 640. The casts come before the shifts
// because a byte of 0x80 or more shifted by 24 would not fit a signed int.
std::uint32_t be32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           std::uint32_t(p[3]);
}

// The CRC-32 that PNG uses, a byte at a time through a table built on the first call. The nine
// characters "123456789" give 0xCBF43926, a handy check after a change.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
    static const std::array<std::uint32_t, 256> kTable = [] {
        std::array<std::uint32_t, 256> table{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            table[n] = c;
        }
        return table;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        c = kTable[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    }
    return c ^ 0xFFFFFFFFu;
}

// Returns why the dimensions are refused, or an empty string after setting `size`. A refusal
// leaves `size` untouched, which the header readers below rely on when they ignore the text.
std::string within(std::uint32_t width, std::uint32_t height, std::optional<Size>& size) {
    if (width == 0 || height == 0) {
        return "a header with no pixels";
    }
    // Multiplied in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and pass the limit.
    if (static_cast<std::uint64_t>(width) * height > kMaxPicturePixels) {
        return "a header asking for " + std::to_string(width) + " x " + std::to_string(height) +
               " pixels, more than any picture may have";
    }
    size = Size{static_cast<float>(width), static_cast<float>(height)};
    return {};
}

// Palette pictures (3) stop at 8 bits, greyscale (0) goes up to 16, and the colour types with
// several channels or alpha take 8 or 16 only.
bool validPngFormat(std::uint8_t depth, std::uint8_t colour) {
    switch (colour) {
    case 0:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6:
        return depth == 8 || depth == 16;
    default:
        return false;
    }
}

// Expects the signature to have been matched already. `at` never passes the end of `bytes`, so the
// unsigned subtractions below cannot wrap.
PictureCheck checkPng(std::span<const std::uint8_t> bytes) {
    PictureCheck result;
    // Drops a size already found, so a result with a problem never carries one.
    const auto fail = [&](std::string why) {
        result.problem = std::move(why);
        result.size.reset();
        return result;
    };
    std::size_t at = sizeof kPngSignature;
    bool sawData = false;
    for (int index = 0;; ++index) {
        // A chunk takes at least 12 bytes: length, type and CRC at 4 each, around data that may be
        // empty.
        if (bytes.size() - at < 12) {
            return fail("cut short: " + std::to_string(bytes.size()) + " bytes, with " +
                        (index == 0 ? std::string("no header chunk") : "no end chunk"));
        }
        const std::uint32_t length = be32(&bytes[at]);
        const std::uint8_t* type = &bytes[at + 4];
        const std::string name(reinterpret_cast<const char*>(type), 4);
        // The claimed length is compared with what remains rather than added to `at`, and must be
        // settled before the CRC reads that far.
        if (length > 0x7FFFFFFFu || bytes.size() - at - 12 < length) {
            return fail("cut short: chunk " + std::to_string(index) + " claims " +
                        std::to_string(length) + " bytes past the file's " +
                        std::to_string(bytes.size()));
        }
        // The CRC covers the type and the data but not the length, hence 4 bytes more than
        // `length`.
        if (crc32(type, length + 4) != be32(type + 4 + length)) {
            return fail("damaged: chunk " + std::to_string(index) + " fails its CRC");
        }
        const std::uint8_t* data = type + 4;
        if (index == 0) {
            if (name != "IHDR" || length != 13) {
                return fail("damaged: the first chunk is not a header");
            }
            // After width and height come depth, colour type, compression, filter and interlace;
            // the format defines only method 0 for compression and filter, and 0 or 1 for
            // interlace.
            if (!validPngFormat(data[8], data[9]) || data[10] != 0 || data[11] != 0 ||
                data[12] > 1) {
                return fail("damaged: a header of no PNG format");
            }
            if (std::string why = within(be32(data), be32(data + 4), result.size); !why.empty()) {
                return fail(why);
            }
        } else if (name == "IHDR") {
            return fail("damaged: a second header chunk");
        }
        sawData = sawData || name == "IDAT";
        // A header chunk of 13 data bytes moves `at` by 25, from 8 to 33.
        at += 12 + length;
        if (name == "IEND") {
            break;
        }
    }
    if (!sawData) {
        return fail("damaged: no image data");
    }
    return result;
}

PictureCheck checkJpeg(std::span<const std::uint8_t> bytes) {
    PictureCheck result;
    const auto fail = [&](std::string why) {
        result.problem = std::move(why);
        result.size.reset();
        return result;
    };
    // Starts after the FF D8 that `checkPicture` has matched. As in `checkPng`, `at` stays within
    // `bytes`.
    std::size_t at = 2;
    bool scanned = false;
    while (true) {
        // Fill bytes may precede a marker.
        while (bytes.size() - at >= 2 && bytes[at] == 0xFF && bytes[at + 1] == 0xFF) {
            ++at;
        }
        if (bytes.size() - at < 2 || bytes[at] != 0xFF) {
            return fail("cut short or damaged: no marker at byte " + std::to_string(at));
        }
        const std::uint8_t marker = bytes[at + 1];
        if (marker == 0xD9) {
            break;
        }
        if (bytes.size() - at < 4) {
            return fail("cut short at byte " + std::to_string(at));
        }
        // The length counts its own two bytes but not the marker: 00 10 means 16, and the next
        // marker is 18 bytes on.
        const std::size_t length = (std::size_t(bytes[at + 2]) << 8) | bytes[at + 3];
        if (length < 2 || bytes.size() - at - 2 < length) {
            return fail("cut short: a segment of " + std::to_string(length) + " bytes at byte " +
                        std::to_string(at));
        }
        // C4, C8 and CC lie in the frame header range but are Huffman tables, a reserved code and
        // arithmetic coding settings.
        const bool startOfFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame) {
            // Eight bytes of length guarantee that `f[0]` to `f[4]` lie inside the segment.
            if (length < 8 || result.size) {
                return fail("damaged: a frame header too short, or a second one");
            }
            const std::uint8_t* f = &bytes[at + 4];
            // `f[0]` is the precision, and height comes before width: 01 E0 02 80 is 640 wide and
            // 480 high.
            const std::uint32_t height = (std::uint32_t(f[1]) << 8) | f[2];
            const std::uint32_t width = (std::uint32_t(f[3]) << 8) | f[4];
            if (std::string why = within(width, height, result.size); !why.empty()) {
                return fail(why);
            }
        } else if (marker < 0xC0 || (marker >= 0xD0 && marker <= 0xD8)) {
            return fail("damaged: marker " + std::to_string(marker) + " out of place");
        }
        at += 2 + length;
        if (marker != 0xDA) {
            continue;
        }
        if (!result.size) {
            return fail("damaged: a scan without a frame header");
        }
        scanned = true;
        // Coded data: a 0xFF in it is followed by a stuffed 0, a restart marker, or the next
        // marker; anything else is damage.
        while (at < bytes.size()) {
            if (bytes[at] != 0xFF) {
                ++at;
                continue;
            }
            if (at + 1 >= bytes.size()) {
                break;
            }
            const std::uint8_t next = bytes[at + 1];
            // FF 00 stands for a coded FF byte, and D0 to D7 are restart markers inside the scan;
            // neither ends the coded data.
            if (next == 0x00 || (next >= 0xD0 && next <= 0xD7)) {
                at += 2;
            } else if (next == 0xFF) {
                ++at;
            } else {
                // The outer loop reads this marker as a segment, so a picture with several scans
                // comes through here once for each.
                break;
            }
        }
    }
    if (!scanned) {
        return fail("damaged: no scan before the end of image");
    }
    return result;
}

std::optional<Size> pngHeaderSize(std::ifstream& in) {
    // Signature, chunk length, chunk type, width and height: 8 + 4 + 4 + 4 + 4 bytes. The CRC is
    // not read.
    std::array<std::uint8_t, 24> h{};
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(h.data()), h.size())) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < sizeof kPngSignature; ++i) {
        if (h[i] != kPngSignature[i]) {
            return std::nullopt;
        }
    }
    if (h[12] != 'I' || h[13] != 'H' || h[14] != 'D' || h[15] != 'R') {
        return std::nullopt;
    }
    std::optional<Size> size;
    within(be32(&h[16]), be32(&h[20]), size);
    return size;
}

std::optional<Size> jpegHeaderSize(std::ifstream& in) {
    in.seekg(0);
    auto byte = [&]() -> int { return in.get(); };
    if (byte() != 0xFF || byte() != 0xD8) {
        return std::nullopt;
    }
    while (in) {
        int marker = byte();
        // Skips the marker's own FF along with any fill bytes before the code.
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
        const bool startOfFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame) {
            byte(); // precision
            const int h1 = byte(), h0 = byte(), w1 = byte(), w0 = byte();
            // Checking the last byte is enough, since once a read fails the later ones fail too.
            if (w0 < 0) {
                return std::nullopt;
            }
            std::optional<Size> size;
            within(static_cast<std::uint32_t>((w1 << 8) | w0),
                   static_cast<std::uint32_t>((h1 << 8) | h0), size);
            return size;
        }
        if (length < 2) {
            return std::nullopt;
        }
        // The two length bytes are already read, so a length of 16 skips 14 more.
        in.seekg(length - 2, std::ios::cur);
    }
    return std::nullopt;
}

} // namespace

std::optional<Size> pictureHeaderSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::optional<Size> size = pngHeaderSize(in);
    if (!size) {
        // A file shorter than 24 bytes leaves the stream failed, and the JPEG attempt could then
        // neither seek nor read.
        in.clear();
        size = jpegHeaderSize(in);
    }
    return size;
}

// The kind is told by the leading bytes, not by a file name. These size checks also cover the
// offsets 8 and 2 at which the two walks begin.
PictureCheck checkPicture(std::span<const std::uint8_t> bytes) {
    if (bytes.size() >= sizeof kPngSignature &&
        std::equal(std::begin(kPngSignature), std::end(kPngSignature), bytes.begin())) {
        return checkPng(bytes);
    }
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8) {
        return checkJpeg(bytes);
    }
    return {std::nullopt, "neither a PNG nor a JPEG picture"};
}

} // namespace sp
