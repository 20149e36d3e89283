// Decoding PNG and JPEG bytes into ImageData and encoding ImageData as PNG. Bytes that
// are not a PNG or JPEG image, are damaged, or announce more than MAX_IMAGE_SIDE pixels
// on a side or MAX_IMAGE_PIXELS in all yield no image; nothing here crashes on hostile
// input. The image backend implements these functions. Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/ui/Renderer.h"

namespace gui {

// Larger images are refused from their header, before any pixel is decoded. The pixel
// bound keeps one decoded image (four bytes a pixel) at 64 MiB: a small file can announce
// a huge picture of zeros.
constexpr int MAX_IMAGE_SIDE = 8192;
constexpr long long MAX_IMAGE_PIXELS = 4096LL * 4096;

std::optional<ImageData> DecodeImage(const std::vector<uint8_t>& bytes);
std::optional<ImageData> DecodeImageFile(const std::filesystem::path& path);
// Empty when the image is empty or cannot be encoded.
std::vector<uint8_t> EncodePng(const ImageData& image);

}  // namespace gui
