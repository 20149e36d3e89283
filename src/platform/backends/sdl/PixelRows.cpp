/*
 * Stores RGBA rows either unchanged or averaged down as they arrive. Start must come first, as it
 * allocates what Row writes to. When shrinking, Row adds pixels to per-column sums, and EmitRow
 * turns these into one output row when a block ends, so rows must come once each, top to bottom.
 */
#include "platform/backends/sdl/PixelRows.h"

#include <algorithm>
#include <cstring>

namespace backends {

bool WholePicture::Start(int width, int height) {
    _image.width = width;
    _image.height = height;
    _image.pixels = std::make_unique<uint8_t[]>(size_t(width) * size_t(height) * 4);
    return true;
}

void WholePicture::Row(int y, const uint8_t* rgba) {
    const size_t rowBytes = size_t(_image.width) * 4;
    std::memcpy(_image.pixels.get() + rowBytes * size_t(y), rgba, rowBytes);
}

bool ShrunkPicture::Start(int width, int height) {
    if (_maxSide <= 0) return false;
    _width = width;
    _height = height;
    const int longSide = std::max(width, height);
    // The shorter side rounds down, but never to 0: with a limit of 100, 1000 x 3 becomes 100 x 1.
    auto shrink = [&](int side) {
        if (longSide <= _maxSide) return side;
        return side == longSide ? _maxSide : std::max(1, int(int64_t(side) * _maxSide / longSide));
    };
    _image.width = shrink(width);
    _image.height = shrink(height);
    _image.pixels = std::make_unique<uint8_t[]>(size_t(_image.width) * size_t(_image.height) * 4);
    _sums.assign(size_t(_image.width), Sums{});
    _columnOf.resize(size_t(width));
    _blockWidth.assign(size_t(_image.width), 0);
    for (int x = 0; x < width; ++x) {
        // Block widths differ by at most one: 5 columns shrunk to 2 map to 0, 0, 0, 1, 1.
        _columnOf[size_t(x)] = int(int64_t(x) * _image.width / width);
        ++_blockWidth[size_t(_columnOf[size_t(x)])];
    }
    return true;
}

void ShrunkPicture::Row(int y, const uint8_t* rgba) {
    for (int x = 0; x < _width; ++x) {
        const uint8_t* p = rgba + size_t(x) * 4;
        Sums& sums = _sums[size_t(_columnOf[size_t(x)])];
        for (int c = 0; c < 3; ++c) {
            sums.weighted[c] += uint64_t(p[c]) * p[3];
            sums.plain[c] += p[c];
        }
        sums.alpha += p[3];
    }
    ++_rowsInBlock;
    ++_rowsSeen;
    const int smallY = int(int64_t(y) * _image.height / _height);
    // A block ends where the next row maps to another small row.
    if (y + 1 == _height || int(int64_t(y + 1) * _image.height / _height) != smallY) EmitRow(smallY);
}

void ShrunkPicture::EmitRow(int smallY) {
    uint8_t* out = _image.pixels.get() + size_t(smallY) * size_t(_image.width) * 4;
    for (size_t x = 0; x < _sums.size(); ++x, out += 4) {
        Sums& sums = _sums[x];
        const uint64_t count = uint64_t(_blockWidth[x]) * uint64_t(_rowsInBlock);
        // Half the divisor is added to round to nearest: an opaque 200 beside a clear pixel gives
        // (200 * 255 + 127) / 255 = 200, and alpha (255 + 1) / 2 = 128.
        for (int c = 0; c < 3; ++c)
            out[c] = uint8_t(sums.alpha > 0 ? (sums.weighted[c] + sums.alpha / 2) / sums.alpha
                                            : (sums.plain[c] + count / 2) / count);
        out[3] = uint8_t((sums.alpha + count / 2) / count);
        sums = Sums{};
    }
    // Counted anew, as the next block may differ in height.
    _rowsInBlock = 0;
}

gui::ImageData ShrunkPicture::Take() {
    if (_rowsSeen != _height || !_image.pixels) return {};
    return std::move(_image);
}

}  // namespace backends
