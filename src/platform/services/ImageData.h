// Decoded pixels in memory: 8-bit RGBA, rows top to bottom, no padding.
#pragma once

#include <cstdint>
#include <memory>

namespace services {

struct ImageData {
    int width = 0;
    int height = 0;
    std::unique_ptr<uint8_t[]> pixels;
};

}  // namespace services
