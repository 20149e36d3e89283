// The image codec over SDL2_image: the header is checked first, then the library
// decodes with the type the header named, so a file is never guessed at.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>

#include "platform/backends/sdl/ImageHeader.h"
#include "platform/ui/ImageCodec.h"

namespace gui {
namespace {

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Converted straight into the image's own buffer, so the picture is held twice at most.
std::optional<ImageData> CopyPixels(SDL_Surface* decoded) {
    SurfacePtr unpacked;
    if (SDL_ISPIXELFORMAT_INDEXED(decoded->format->format)) {  // the converter reads no palette
        unpacked.reset(SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0));
        if (!unpacked) return std::nullopt;
        decoded = unpacked.get();
    }
    ImageData image;
    image.width = decoded->w;
    image.height = decoded->h;
    const int rowBytes = decoded->w * 4;
    image.pixels = std::make_unique<uint8_t[]>(size_t(rowBytes) * size_t(decoded->h));
    if (SDL_LockSurface(decoded) != 0) return std::nullopt;
    const int converted =
        SDL_ConvertPixels(decoded->w, decoded->h, decoded->format->format, decoded->pixels, decoded->pitch,
                          SDL_PIXELFORMAT_RGBA32, image.pixels.get(), rowBytes);
    SDL_UnlockSurface(decoded);
    if (converted != 0) return std::nullopt;
    return image;
}

// An SDL_RWops that appends everything written to a vector.
struct VectorWriter {
    static SDL_RWops* Open(std::vector<uint8_t>* out) {
        SDL_RWops* ops = SDL_AllocRW();
        if (!ops) return nullptr;
        ops->type = SDL_RWOPS_UNKNOWN;
        ops->hidden.unknown.data1 = out;
        ops->hidden.unknown.data2 = nullptr;
        ops->size = [](SDL_RWops* rw) -> Sint64 { return Sint64(Buffer(rw)->size()); };
        ops->seek = [](SDL_RWops* rw, Sint64 offset, int whence) -> Sint64 {
            Sint64 size = Sint64(Buffer(rw)->size());
            Sint64 base = whence == RW_SEEK_SET ? 0 : size;  // writes always append
            Sint64 target = base + offset;
            return target == size ? size : SDL_SetError("seek unsupported");
        };
        ops->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
        ops->write = [](SDL_RWops* rw, const void* data, size_t size, size_t count) -> size_t {
            const auto* bytes = static_cast<const uint8_t*>(data);
            Buffer(rw)->insert(Buffer(rw)->end(), bytes, bytes + size * count);
            return count;
        };
        ops->close = [](SDL_RWops* rw) -> int {
            SDL_FreeRW(rw);
            return 0;
        };
        return ops;
    }
    static std::vector<uint8_t>* Buffer(SDL_RWops* rw) {
        return static_cast<std::vector<uint8_t>*>(rw->hidden.unknown.data1);
    }
};

// SDL_image's PNG reader ignores a short read and hands libpng stale bytes, on which
// libpng can go on reading chunks for good; so a PNG is decoded only when its chunks reach
// IEND within the bytes. A chunk is its length, type, data and CRC.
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

// The library's own decoded surface, in whatever layout it chose.
SurfacePtr DecodeSurface(const std::vector<uint8_t>& bytes) {
    auto header = backends::ReadImageHeader(bytes.data(), bytes.size());
    if (!header || header->width > MAX_IMAGE_SIDE || header->height > MAX_IMAGE_SIDE ||
        static_cast<long long>(header->width) * header->height > MAX_IMAGE_PIXELS)
        return nullptr;
    const bool png = header->format == backends::ImageFormat::Png;
    if (png && !PngChunksEndInside(bytes)) return nullptr;
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!source) return nullptr;
    const char* type = png ? "PNG" : "JPG";
    SurfacePtr decoded(IMG_LoadTyped_RW(source, 1, type));
    if (!decoded || decoded->w != header->width || decoded->h != header->height) return nullptr;
    return decoded;
}

}  // namespace

std::optional<ImageData> DecodeImage(const std::vector<uint8_t>& bytes) {
    SurfacePtr decoded = DecodeSurface(bytes);
    if (!decoded) return std::nullopt;
    return CopyPixels(decoded.get());
}

std::optional<ImageData> DecodeImage(const std::vector<uint8_t>& bytes, int maxSide) {
    SurfacePtr decoded = DecodeSurface(bytes);
    if (!decoded || maxSide <= 0) return std::nullopt;
    if (decoded->w <= maxSide && decoded->h <= maxSide) return CopyPixels(decoded.get());
    const double scale = double(maxSide) / std::max(decoded->w, decoded->h);
    const int width = std::max(1, int(decoded->w * scale)), height = std::max(1, int(decoded->h * scale));
    // The scaler wants a four-byte layout on both sides; a decoded picture mostly has one
    // already, so it is not copied.
    if (decoded->format->BytesPerPixel != 4) {
        SurfacePtr converted(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_RGBA32, 0));
        decoded = std::move(converted);
    }
    if (!decoded) return std::nullopt;
    SurfacePtr small(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, decoded->format->format));
    if (!small || SDL_SoftStretchLinear(decoded.get(), nullptr, small.get(), nullptr) != 0)
        return std::nullopt;
    decoded.reset();
    return CopyPixels(small.get());
}

bool CanDecodeImage(const std::vector<uint8_t>& bytes) { return DecodeSurface(bytes) != nullptr; }

std::vector<uint8_t> ReencodePng(const std::vector<uint8_t>& bytes) {
    SurfacePtr decoded = DecodeSurface(bytes);
    if (!decoded) return {};
    std::vector<uint8_t> out;
    SDL_RWops* sink = VectorWriter::Open(&out);
    if (!sink || IMG_SavePNG_RW(decoded.get(), sink, 1) != 0) return {};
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
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(image.pixels.get(), image.width, image.height, 32,
                                                          image.width * 4, SDL_PIXELFORMAT_RGBA32));
    if (!surface) return {};
    std::vector<uint8_t> out;
    SDL_RWops* sink = VectorWriter::Open(&out);
    if (!sink || IMG_SavePNG_RW(surface.get(), sink, 1) != 0) return {};
    return out;
}

}  // namespace gui
