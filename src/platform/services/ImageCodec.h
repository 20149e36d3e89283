// Decoding PNG and JPEG bytes into ImageData and encoding ImageData as PNG. Bytes that are
// not a PNG or JPEG image, are damaged, or announce a picture larger than the codec's
// bound yield no image; nothing here crashes on hostile input. The image backend
// implements it and the platform carries the one installed. It keeps no state, so the
// sprite cache's decode worker may call it beside the main thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/services/ImageData.h"

namespace services {

struct ImageSize {
    int width = 0;
    int height = 0;
};

class IImageCodec {
public:
    virtual ~IImageCodec() = default;

    virtual std::optional<ImageData> DecodeImage(const std::vector<uint8_t>& bytes) const = 0;
    // As DecodeImage, shrunk (aspect kept) so that no side exceeds `maxSide`.
    virtual std::optional<ImageData> DecodeImage(const std::vector<uint8_t>& bytes, int maxSide) const = 0;
    // Whether DecodeImage would give a picture, without keeping it.
    virtual bool CanDecodeImage(const std::vector<uint8_t>& bytes) const = 0;
    // The picture in `bytes` encoded as PNG; empty when the bytes give no picture or it
    // cannot be encoded.
    virtual std::vector<uint8_t> ReencodePng(const std::vector<uint8_t>& bytes) const = 0;
    virtual std::optional<ImageData> DecodeImageFile(const std::filesystem::path& path) const = 0;
    // The size a PNG or JPEG file announces in its first bytes, without decoding it; empty
    // when the file does not start like one or announces more than the bound.
    virtual std::optional<ImageSize> ReadImageFileSize(const std::filesystem::path& path) const = 0;
    // Empty when the image is empty or cannot be encoded.
    virtual std::vector<uint8_t> EncodePng(const ImageData& image) const = 0;
};

}  // namespace services
