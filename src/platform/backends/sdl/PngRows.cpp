#include "platform/backends/sdl/PngRows.h"

#include <png.h>

#include <cstring>
#include <memory>

#include "platform/backends/sdl/SdlImageCodec.h"

namespace backends {
namespace {

// libpng's errors end in a jump back to the setjmp of the call that met them; nothing is
// printed, the caller reports the failure.
[[noreturn]] void Fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void Ignore(png_structp, png_const_charp) {}

struct MemorySource {
    const std::vector<uint8_t>& bytes;
    size_t at = 0;
};

void ReadFromMemory(png_structp png, png_bytep data, size_t length) {
    auto* source = static_cast<MemorySource*>(png_get_io_ptr(png));
    if (length > source->bytes.size() - source->at) png_error(png, "the data ends early");
    std::memcpy(data, source->bytes.data() + source->at, length);
    source->at += length;
}

// The buffers a read fills, owned outside the guarded call so that an error's jump skips
// no destructor and leaks nothing.
struct ReadBuffers {
    std::unique_ptr<uint8_t[]> row;
    std::unique_ptr<uint8_t[]> whole;
    std::unique_ptr<png_bytep[]> rows;
};

// Sets libpng's transforms so every row comes out as eight-bit RGBA.
void AskForRgba(png_structp png, png_infop info) {
    const int colorType = png_get_color_type(png, info);
    if (png_get_bit_depth(png, info) == 16) png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);  // left alone when there is alpha already
}

// Every libpng call of a read. Only trivially destructible locals live here, as a jump out
// of libpng passes over them.
bool ReadGuarded(png_structp png, png_infop info, ImageRowSink& sink, ReadBuffers& buffers) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_user_limits(png, gui::MAX_IMAGE_SIDE, gui::MAX_IMAGE_SIDE);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    if (static_cast<long long>(width) * height > gui::MAX_IMAGE_PIXELS) return false;
    AskForRgba(png, info);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const size_t rowBytes = size_t(width) * 4;
    if (png_get_rowbytes(png, info) != rowBytes || !sink.Start(int(width), int(height))) return false;

    uint8_t* whole = sink.Whole();
    if (!whole && passes > 1 && sink.WantsRows()) {
        buffers.whole = std::make_unique<uint8_t[]>(rowBytes * height);
        whole = buffers.whole.get();
    }
    if (whole) {
        buffers.rows = std::make_unique<png_bytep[]>(height);
        for (png_uint_32 y = 0; y < height; ++y) buffers.rows[y] = whole + rowBytes * y;
        png_read_image(png, buffers.rows.get());
        if (whole == buffers.whole.get())
            for (png_uint_32 y = 0; y < height; ++y) sink.Row(int(y), buffers.rows[y]);
        return true;
    }
    // One row buffer: every pass of an interlaced picture decodes into it when only checked.
    buffers.row = std::make_unique<uint8_t[]>(rowBytes);
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, buffers.row.get(), nullptr);
            if (passes == 1 && sink.WantsRows()) sink.Row(int(y), buffers.row.get());
        }
    return true;
}

void AppendToVector(png_structp png, png_bytep data, size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

}  // namespace

bool ReadPngRows(const std::vector<uint8_t>& bytes, ImageRowSink& sink) {
    MemorySource source{bytes};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Ignore);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    png_set_read_fn(png, &source, ReadFromMemory);
    ReadBuffers buffers;
    const bool read = ReadGuarded(png, info, sink, buffers);
    png_destroy_read_struct(&png, &info, nullptr);
    return read;
}

PngRowWriter::~PngRowWriter() {
    if (_png) png_destroy_write_struct(&_png, _info ? &_info : nullptr);
}

bool PngRowWriter::Start(int width, int height) {
    _png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Ignore);
    if (_png) _info = png_create_info_struct(_png);
    if (!_info) return !(_failed = true);
    _height = height;
    if (setjmp(png_jmpbuf(_png))) return !(_failed = true);
    png_set_write_fn(_png, &_out, AppendToVector, nullptr);
    png_set_IHDR(_png, _info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(_png, _info);
    return true;
}

void PngRowWriter::Row(int, const uint8_t* rgba) {
    if (_failed || !_png) return;
    if (setjmp(png_jmpbuf(_png))) {
        _failed = true;
        return;
    }
    png_write_row(_png, rgba);
    ++_rows;
}

bool PngRowWriter::Finish() {
    if (_failed || !_png || _rows != _height) {
        _out.clear();
        return false;
    }
    if (setjmp(png_jmpbuf(_png))) {
        _out.clear();
        return false;
    }
    png_write_end(_png, nullptr);
    return true;
}

}  // namespace backends
