// The image decoder with its header check: an image that comes out is the size its
// header announced, within the side and pixel bounds checked before any decoding.
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "platform/backends/sdl/ImageHeader.h"
#include "platform/backends/sdl/SdlImageCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto header = backends::ReadImageHeader(data, size);
    if (header) FUZZ_CHECK(header->width > 0 && header->height > 0, "an announced size is not empty");

    const std::vector<uint8_t> bytes(data, data + size);
    const auto image = gui::DecodeImage(bytes);
    if (!image) return 0;
    FUZZ_CHECK(header, "only bytes with a header decode");
    FUZZ_CHECK(image->width == header->width && image->height == header->height,
               "an image has its announced size");
    FUZZ_CHECK(image->width <= gui::MAX_IMAGE_SIDE && image->height <= gui::MAX_IMAGE_SIDE,
               "an image's sides are bounded");
    FUZZ_CHECK(static_cast<long long>(image->width) * image->height <= gui::MAX_IMAGE_PIXELS,
               "an image's pixels are bounded");
    FUZZ_CHECK(image->pixels != nullptr, "an image has its pixels");
    // The last pixel is there: the buffer holds four bytes for each.
    const size_t last = (static_cast<size_t>(image->width) * image->height - 1) * 4;
    volatile uint8_t alpha = image->pixels[last + 3];
    (void)alpha;
    return 0;
}
