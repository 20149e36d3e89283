/*
 * Reads only signatures and size fields: a PNG has its size at a fixed offset, while a JPEG is
 * walked segment by segment until a frame header turns up. PNG is tried first, and JPEG when that
 * yields nothing. Lengths are checked before the bytes are read, so truncated input gives an empty
 * result.
 */
#include "platform/backends/sdl/ImageHeader.h"

#include <cstring>

namespace backends {
namespace {

uint32_t ReadBigEndian32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

uint16_t ReadBigEndian16(const uint8_t* p) { return uint16_t((p[0] << 8) | p[1]); }

std::optional<ImageHeader> ReadPng(const uint8_t* bytes, size_t size) {
    static constexpr uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // Signature, then the IHDR chunk: length, type, width, height.
    if (size < 24 || std::memcmp(bytes, SIGNATURE, 8) != 0) return std::nullopt;
    // IHDR data is 13 bytes: four each for width and height, then five single-byte fields.
    if (ReadBigEndian32(bytes + 8) != 13 || std::memcmp(bytes + 12, "IHDR", 4) != 0) return std::nullopt;
    uint32_t width = ReadBigEndian32(bytes + 16);
    uint32_t height = ReadBigEndian32(bytes + 20);
    // The upper bound keeps the casts to int below from changing the value.
    if (width == 0 || height == 0 || width > 0x7fffffff || height > 0x7fffffff) return std::nullopt;
    return ImageHeader{ImageFormat::Png, int(width), int(height)};
}

bool IsStartOfFrame(uint8_t marker) {
    // SOF0..SOF15, except DHT (C4), JPG (C8) and DAC (CC) which share the range.
    return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

std::optional<ImageHeader> ReadJpeg(const uint8_t* bytes, size_t size) {
    if (size < 4 || bytes[0] != 0xff || bytes[1] != 0xd8 || bytes[2] != 0xff) return std::nullopt;
    // Just past the start marker FF D8, on the FF of the first segment's marker.
    size_t pos = 2;
    while (pos + 1 < size) {
        if (bytes[pos] != 0xff) return std::nullopt;
        while (pos < size && bytes[pos] == 0xff) ++pos;  // fill bytes
        if (pos >= size) return std::nullopt;
        uint8_t marker = bytes[pos++];
        // These markers stand alone with no length field, so the next marker follows directly.
        if ((marker >= 0xd0 && marker <= 0xd7) || marker == 0x01) continue;  // no payload
        if (marker == 0xd9 || marker == 0xda) return std::nullopt;           // image data before any frame
        if (pos + 2 > size) return std::nullopt;
        uint16_t length = ReadBigEndian16(bytes + pos);
        // The length counts its own two bytes, so less than 2 is malformed, and adding it to `pos`
        // lands on the next marker.
        if (length < 2 || pos + length > size) return std::nullopt;
        if (IsStartOfFrame(marker)) {
            // Length (2), precision (1), height (2) and width (2) make 7 bytes, with height first.
            // 00 11 08 02 D0 05 00 reads as length 17, height 720, width 1280.
            if (length < 7) return std::nullopt;
            int height = ReadBigEndian16(bytes + pos + 3);
            int width = ReadBigEndian16(bytes + pos + 5);
            if (width == 0 || height == 0) return std::nullopt;
            return ImageHeader{ImageFormat::Jpeg, width, height};
        }
        pos += length;
    }
    return std::nullopt;
}

}  // namespace

std::optional<ImageHeader> ReadImageHeader(const uint8_t* bytes, size_t size) {
    if (bytes == nullptr) return std::nullopt;
    if (auto png = ReadPng(bytes, size)) return png;
    return ReadJpeg(bytes, size);
}

}  // namespace backends
