#include "files/EncodedImage.h"

#include "platform/ui/ImageCodec.h"

namespace files {

std::optional<EncodedImage> EncodedImage::FromBytes(std::vector<uint8_t> bytes) {
    // The trial decode is dropped at once: only the image being checked is ever decoded here.
    if (!gui::CanDecodeImage(bytes)) return std::nullopt;
    return EncodedImage(std::move(bytes));
}

gui::ImageData EncodedImage::Decode() const {
    std::optional<gui::ImageData> image = gui::DecodeImage(_bytes);
    return image ? std::move(*image) : gui::ImageData{};
}

gui::ImageData EncodedImage::Decode(int maxSide) const {
    std::optional<gui::ImageData> image = gui::DecodeImage(_bytes, maxSide);
    return image ? std::move(*image) : gui::ImageData{};
}

std::vector<uint8_t> EncodedImage::EncodePng() const { return gui::ReencodePng(_bytes); }

}  // namespace files
