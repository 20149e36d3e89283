/*
 * Compares the leading bytes with the signatures of known containers and, when none fits, fails
 * with a text showing those bytes in hex and as characters. Lengths are checked before bytes are
 * read, so empty or short input is simply not recognised.
 */
#include "platform/services/VideoContainer.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace services {
namespace {

constexpr std::size_t TS_PACKET = 188;
constexpr std::size_t SHOWN_BYTES = 16;

bool At(std::span<const uint8_t> bytes, std::size_t offset, std::string_view magic) {
    if (bytes.size() < offset + magic.size()) return false;
    // The cast matters where char is signed: 0xa3 in the signature would otherwise compare as -93.
    return std::equal(magic.begin(), magic.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                      [](char m, uint8_t b) { return static_cast<uint8_t>(m) == b; });
}

bool IsIsoMedia(std::span<const uint8_t> bytes) {
    // The first box names its type in bytes 4..7; old QuickTime files may open with any of these.
    for (std::string_view box : {"ftyp", "moov", "mdat", "free", "skip", "wide"})
        if (At(bytes, 4, box)) return true;
    return false;
}

// Needs at least 189 bytes, as the second sync byte sits at offset 188.
bool IsTransportStream(std::span<const uint8_t> bytes) {
    // One sync byte could be chance; a second one a packet later is a stream.
    return bytes.size() > TS_PACKET && bytes[0] == 0x47 && bytes[TS_PACKET] == 0x47;
}

std::string Describe(std::span<const uint8_t> bytes) {
    if (bytes.empty()) return "not a video: the file is empty";
    const std::size_t count = std::min(bytes.size(), SHOWN_BYTES);
    std::string hex, text;
    for (std::size_t i = 0; i < count; ++i) {
        char pair[4];
        std::snprintf(pair, sizeof pair, i == 0 ? "%02x" : " %02x", bytes[i]);
        hex += pair;
        text += bytes[i] >= 0x20 && bytes[i] < 0x7f ? static_cast<char>(bytes[i]) : '.';
    }
    return "not a video: starts with " + hex + " (\"" + text + "\")";
}

}  // namespace

ErrorOr<> CheckVideoContainer(std::span<const uint8_t> bytes) {
    // RIFF also holds other kinds such as WAV, so the type at offset 8 must be AVI. The signature
    // starting with zero bytes states its length, 4, since a view of the bare literal would end at
    // the first null and match any input.
    const bool known = At(bytes, 0, "\x1a\x45\xdf\xa3") || IsIsoMedia(bytes) || At(bytes, 0, "OggS") ||
                       (At(bytes, 0, "RIFF") && At(bytes, 8, "AVI ")) ||
                       At(bytes, 0, std::string_view("\0\0\1\xba", 4)) || IsTransportStream(bytes);
    if (known) return {};
    return Fail(Describe(bytes));
}

}  // namespace services
