// The sinks the codec decodes into: the whole picture kept, the picture shrunk while its
// rows come, or every row only checked.
#pragma once

#include <memory>
#include <vector>

#include "platform/backends/sdl/ImageRows.h"
#include "platform/ui/Renderer.h"

namespace backends {

// The picture kept as it is, decoded straight into its own buffer.
class WholePicture : public ImageRowSink {
public:
    bool Start(int width, int height) override;
    uint8_t* Whole() override { return _image.pixels.get(); }
    void Row(int y, const uint8_t* rgba) override;
    gui::ImageData Take() { return std::move(_image); }

private:
    gui::ImageData _image;
};

// The picture shrunk (aspect kept) so that no side exceeds `maxSide`, each small pixel the
// average of the block of picture pixels it covers, weighted by their alpha so that
// transparent pixels lend no colour. Holds the small picture and one row of sums.
class ShrunkPicture : public ImageRowSink {
public:
    explicit ShrunkPicture(int maxSide) : _maxSide(maxSide) {}
    bool Start(int width, int height) override;
    void Row(int y, const uint8_t* rgba) override;
    // Empty unless every row came.
    gui::ImageData Take();

private:
    void EmitRow(int smallY);

    int _maxSide;
    int _width = 0, _height = 0;
    int _rowsSeen = 0;
    int _rowsInBlock = 0;
    gui::ImageData _image;
    // Per small column: the sums of red, green and blue weighted by alpha, of alpha, and of
    // the plain colour (for a block with no alpha at all).
    struct Sums {
        uint64_t weighted[3], alpha, plain[3];
    };
    std::vector<Sums> _sums;
    std::vector<int> _columnOf;    // picture column -> small column
    std::vector<int> _blockWidth;  // small column -> picture columns it covers
};

// Every row decoded and nothing kept.
class CheckedPicture : public ImageRowSink {
public:
    bool Start(int, int) override { return true; }
    bool WantsRows() const override { return false; }
    void Row(int, const uint8_t*) override {}
};

}  // namespace backends
