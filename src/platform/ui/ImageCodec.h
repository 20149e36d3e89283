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
// As DecodeImage, shrunk (aspect kept) so that no side exceeds `maxSide`. A PNG is shrunk
// as its rows are decoded, so the full picture is never held; an interlaced PNG or a JPEG
// is held once inside while the small one is made from it.
std::optional<ImageData> DecodeImage(const std::vector<uint8_t>& bytes, int maxSide);
// Whether DecodeImage would give a picture; a PNG's rows are decoded into one row and
// dropped, a JPEG is decoded once and dropped.
bool CanDecodeImage(const std::vector<uint8_t>& bytes);
// The picture in `bytes` encoded as PNG, each row written as it is decoded (an interlaced
// PNG or a JPEG is held once); empty when the bytes give no picture or it cannot be encoded.
std::vector<uint8_t> ReencodePng(const std::vector<uint8_t>& bytes);
std::optional<ImageData> DecodeImageFile(const std::filesystem::path& path);

struct ImageSize {
    int width = 0;
    int height = 0;
};
// The size a PNG or JPEG file announces in its first bytes, without decoding it; empty
// when the file does not start like one or announces more than MAX_IMAGE_SIDE.
std::optional<ImageSize> ReadImageFileSize(const std::filesystem::path& path);
// Empty when the image is empty or cannot be encoded.
std::vector<uint8_t> EncodePng(const ImageData& image);

}  // namespace gui
