// The image codec over libpng and SDL2_image. Bytes that are not a PNG or JPEG image, are
// damaged, or announce more than MAX_IMAGE_SIDE pixels on a side or MAX_IMAGE_PIXELS in
// all yield no image; nothing here crashes on hostile input. The app reaches it as the
// platform's services::IImageCodec; the functions serve the backend's own drawing and
// screenshots.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/services/ImageCodec.h"
#include "platform/ui/Renderer.h"

namespace gui {

// Larger images are refused from their header, before any pixel is decoded. The pixel
// bound keeps one decoded image (four bytes a pixel) at 64 MiB: a small file can announce
// a huge picture of zeros.
constexpr int MAX_IMAGE_SIDE = 8192;
constexpr long long MAX_IMAGE_PIXELS = 4096LL * 4096;

using services::ImageSize;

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
// The size a PNG or JPEG file announces in its first bytes, without decoding it; empty
// when the file does not start like one or announces more than MAX_IMAGE_SIDE.
std::optional<ImageSize> ReadImageFileSize(const std::filesystem::path& path);
// Empty when the image is empty or cannot be encoded.
std::vector<uint8_t> EncodePng(const ImageData& image);

}  // namespace gui

namespace backends {

// The functions above as the platform's codec.
class SdlImageCodec final : public services::IImageCodec {
public:
    std::optional<services::ImageData> DecodeImage(const std::vector<uint8_t>& bytes) const override;
    std::optional<services::ImageData> DecodeImage(const std::vector<uint8_t>& bytes,
                                                   int maxSide) const override;
    bool CanDecodeImage(const std::vector<uint8_t>& bytes) const override;
    std::vector<uint8_t> ReencodePng(const std::vector<uint8_t>& bytes) const override;
    std::optional<services::ImageData> DecodeImageFile(const std::filesystem::path& path) const override;
    std::optional<services::ImageSize> ReadImageFileSize(const std::filesystem::path& path) const override;
    std::vector<uint8_t> EncodePng(const services::ImageData& image) const override;
};

}  // namespace backends
