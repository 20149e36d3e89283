// The image codec: the header is checked first, then the decoder its type names reads the
// bytes, so a file is never guessed at. A PNG is read row by row over libpng and a JPEG
// over SDL2_image; either way the rows go to a sink that keeps only what its caller needs
// (the whole picture, a shrunk one, an encoded one, or nothing but the verdict).
#include "platform/backends/sdl/SdlImageCodec.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <fstream>
#include <memory>

#include "platform/backends/sdl/ImageHeader.h"
#include "platform/backends/sdl/PixelRows.h"
#include "platform/backends/sdl/PngRows.h"

namespace gui {
namespace {

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// A PNG is decoded only when its chunks reach IEND within the bytes, so a download cut
// short is refused before any decoding. A chunk is its length, type, data and CRC.
bool PngChunksEndInside(const std::vector<uint8_t>& bytes) {
    constexpr size_t MAX_CHUNK_LENGTH = 0x7fffffff;  // the format's own bound
    size_t at = 8;                                   // past the signature
    while (at + 12 <= bytes.size()) {
        const size_t length = size_t(bytes[at]) << 24 | size_t(bytes[at + 1]) << 16 |
                              size_t(bytes[at + 2]) << 8 | size_t(bytes[at + 3]);
        if (length > MAX_CHUNK_LENGTH || length > bytes.size() - at - 12) return false;
        if (std::memcmp(&bytes[at + 4], "IEND", 4) == 0) return true;
        at += 12 + length;
    }
    return false;
}

std::optional<backends::ImageHeader> AcceptedHeader(const std::vector<uint8_t>& bytes) {
    auto header = backends::ReadImageHeader(bytes.data(), bytes.size());
    if (!header || header->width > MAX_IMAGE_SIDE || header->height > MAX_IMAGE_SIDE ||
        static_cast<long long>(header->width) * header->height > MAX_IMAGE_PIXELS)
        return std::nullopt;
    if (header->format == backends::ImageFormat::Png && !PngChunksEndInside(bytes)) return std::nullopt;
    return header;
}

// Hands a decoded surface's rows to `sink` as RGBA, converted one row at a time.
bool FeedSurface(SDL_Surface* surface, backends::ImageRowSink& sink) {
    SurfacePtr unpacked;
    if (SDL_ISPIXELFORMAT_INDEXED(surface->format->format)) {  // the converter reads no palette
        unpacked.reset(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0));
        if (!unpacked) return false;
        surface = unpacked.get();
    }
    if (!sink.Start(surface->w, surface->h)) return false;
    if (!sink.Whole() && !sink.WantsRows()) return true;
    if (SDL_LockSurface(surface) != 0) return false;
    const int rowBytes = surface->w * 4;
    const auto* source = static_cast<const uint8_t*>(surface->pixels);
    bool converted = true;
    if (uint8_t* whole = sink.Whole()) {
        converted = SDL_ConvertPixels(surface->w, surface->h, surface->format->format, source, surface->pitch,
                                      SDL_PIXELFORMAT_RGBA32, whole, rowBytes) == 0;
    } else {
        auto row = std::make_unique<uint8_t[]>(size_t(rowBytes));
        for (int y = 0; converted && y < surface->h; ++y) {
            converted = SDL_ConvertPixels(surface->w, 1, surface->format->format,
                                          source + size_t(y) * size_t(surface->pitch), surface->pitch,
                                          SDL_PIXELFORMAT_RGBA32, row.get(), rowBytes) == 0;
            if (converted) sink.Row(y, row.get());
        }
    }
    SDL_UnlockSurface(surface);
    return converted;
}

bool Decode(const std::vector<uint8_t>& bytes, backends::ImageRowSink& sink) {
    const auto header = AcceptedHeader(bytes);
    if (!header) return false;
    if (header->format == backends::ImageFormat::Png) return backends::ReadPngRows(bytes, sink);
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!source) return false;
    SurfacePtr decoded(IMG_LoadTyped_RW(source, 1, "JPG"));
    if (!decoded || decoded->w != header->width || decoded->h != header->height) return false;
    return FeedSurface(decoded.get(), sink);
}

}  // namespace

std::optional<ImageData> DecodeImage(const std::vector<uint8_t>& bytes) {
    backends::WholePicture picture;
    if (!Decode(bytes, picture)) return std::nullopt;
    return picture.Take();
}

std::optional<ImageData> DecodeImage(const std::vector<uint8_t>& bytes, int maxSide) {
    if (maxSide <= 0) return std::nullopt;
    const auto header = backends::ReadImageHeader(bytes.data(), bytes.size());
    if (header && header->width <= maxSide && header->height <= maxSide) return DecodeImage(bytes);
    backends::ShrunkPicture picture(maxSide);
    if (!Decode(bytes, picture)) return std::nullopt;
    ImageData image = picture.Take();
    if (!image.pixels) return std::nullopt;
    return image;
}

bool CanDecodeImage(const std::vector<uint8_t>& bytes) {
    backends::CheckedPicture picture;
    return Decode(bytes, picture);
}

std::vector<uint8_t> ReencodePng(const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> out;
    backends::PngRowWriter writer(out);
    if (!Decode(bytes, writer) || !writer.Finish()) return {};
    return out;
}

std::optional<ImageData> DecodeImageFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::error_code error;
    auto size = std::filesystem::file_size(path, error);
    // An encoded image of the largest accepted size is far below this.
    if (error || size > (size_t(1) << 30)) return std::nullopt;
    std::vector<uint8_t> bytes(size);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size))) return std::nullopt;
    return DecodeImage(bytes);
}

std::optional<ImageSize> ReadImageFileSize(const std::filesystem::path& path) {
    // Far more than a PNG header needs, and where a JPEG's frame header normally lies.
    constexpr size_t HEAD_BYTES = 64 * 1024;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> head(HEAD_BYTES);
    in.read(reinterpret_cast<char*>(head.data()), std::streamsize(head.size()));
    head.resize(size_t(in.gcount()));
    auto header = backends::ReadImageHeader(head.data(), head.size());
    if (!header || header->width > MAX_IMAGE_SIDE || header->height > MAX_IMAGE_SIDE) return std::nullopt;
    return ImageSize{header->width, header->height};
}

std::vector<uint8_t> EncodePng(const ImageData& image) {
    if (image.width <= 0 || image.height <= 0 || !image.pixels) return {};
    std::vector<uint8_t> out;
    backends::PngRowWriter writer(out);
    if (!writer.Start(image.width, image.height)) return {};
    const size_t rowBytes = size_t(image.width) * 4;
    for (int y = 0; y < image.height; ++y) writer.Row(y, image.pixels.get() + rowBytes * size_t(y));
    if (!writer.Finish()) return {};
    return out;
}

}  // namespace gui

namespace backends {

std::optional<services::ImageData> SdlImageCodec::DecodeImage(const std::vector<uint8_t>& bytes) const {
    return gui::DecodeImage(bytes);
}

std::optional<services::ImageData> SdlImageCodec::DecodeImage(const std::vector<uint8_t>& bytes,
                                                              int maxSide) const {
    return gui::DecodeImage(bytes, maxSide);
}

bool SdlImageCodec::CanDecodeImage(const std::vector<uint8_t>& bytes) const {
    return gui::CanDecodeImage(bytes);
}

std::vector<uint8_t> SdlImageCodec::ReencodePng(const std::vector<uint8_t>& bytes) const {
    return gui::ReencodePng(bytes);
}

std::optional<services::ImageData> SdlImageCodec::DecodeImageFile(const std::filesystem::path& path) const {
    return gui::DecodeImageFile(path);
}

std::optional<services::ImageSize> SdlImageCodec::ReadImageFileSize(const std::filesystem::path& path) const {
    return gui::ReadImageFileSize(path);
}

std::vector<uint8_t> SdlImageCodec::EncodePng(const services::ImageData& image) const {
    return gui::EncodePng(image);
}

}  // namespace backends
