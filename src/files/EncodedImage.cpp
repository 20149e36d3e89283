#include "files/EncodedImage.h"

#include "platform/services/ImageCodec.h"

namespace files {

std::optional<EncodedImage> EncodedImage::FromBytes(std::vector<uint8_t> bytes,
                                                    const services::IImageCodec& codec) {
    // The trial decode is dropped at once: only the image being checked is ever decoded here.
    if (!codec.CanDecodeImage(bytes)) return std::nullopt;
    return EncodedImage(std::move(bytes), codec);
}

gui::ImageData EncodedImage::Decode() const {
    std::optional<gui::ImageData> image = _codec->DecodeImage(_bytes);
    return image ? std::move(*image) : gui::ImageData{};
}

gui::ImageData EncodedImage::Decode(int maxSide) const {
    std::optional<gui::ImageData> image = _codec->DecodeImage(_bytes, maxSide);
    return image ? std::move(*image) : gui::ImageData{};
}

std::vector<uint8_t> EncodedImage::EncodePng() const { return _codec->ReencodePng(_bytes); }

}  // namespace files
