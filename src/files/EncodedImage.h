// A downloaded image kept as its encoded bytes, with the codec that accepted them. It is
// made only from bytes that decoded once, so Decode() gives the picture; until then it costs the file's size,
// not its pixels', which lets a batch of large images wait for its last one without holding them all decoded.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/ui/Renderer.h"

namespace services {
class IImageCodec;
}

namespace files {

class EncodedImage {
public:
    // Empty when the bytes are not an image the codec accepts. The codec must outlive the
    // image.
    static std::optional<EncodedImage> FromBytes(std::vector<uint8_t> bytes,
                                                 const services::IImageCodec& codec);

    // The decoded picture; an empty image only if memory ran out.
    gui::ImageData Decode() const;
    // The picture shrunk so that no side exceeds `maxSide`.
    gui::ImageData Decode(int maxSide) const;
    // The picture as PNG, made without keeping its decoded pixels; empty on failure.
    std::vector<uint8_t> EncodePng() const;

private:
    EncodedImage(std::vector<uint8_t> bytes, const services::IImageCodec& codec)
        : _bytes(std::move(bytes)), _codec(&codec) {}

    std::vector<uint8_t> _bytes;
    const services::IImageCodec* _codec;
};

}  // namespace files
