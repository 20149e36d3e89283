// Reads the format and pixel size an encoded image announces, without decoding it, so
// that the decoder can refuse unknown formats and oversized images up front.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace backends {

enum class ImageFormat { Png, Jpeg };

struct ImageHeader {
    ImageFormat format;
    int width = 0;
    int height = 0;
};

// Empty unless the bytes start like a PNG or JPEG file and announce a size.
std::optional<ImageHeader> ReadImageHeader(const uint8_t* bytes, size_t size);

}  // namespace backends
