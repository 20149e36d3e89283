// PNG decoding straight over libpng, as RGBA rows: palettes, grey, 16-bit samples and a
// transparency chunk are turned into eight-bit RGBA by libpng's own transforms. Only the
// rows are held, except for an interlaced picture, whose passes need it whole (held once).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/backends/sdl/ImageRows.h"

struct png_struct_def;
struct png_info_def;

namespace backends {

// False when the bytes are not a whole PNG picture, once libpng reported the fault; the
// sink may have been handed rows by then. A short input is an error, never a wait.
bool ReadPngRows(const std::vector<uint8_t>& bytes, ImageRowSink& sink);

// Encodes the rows it is handed as an RGBA PNG, each written as it comes.
class PngRowWriter : public ImageRowSink {
public:
    explicit PngRowWriter(std::vector<uint8_t>& out) : _out(out) {}
    ~PngRowWriter() override;
    PngRowWriter(const PngRowWriter&) = delete;
    PngRowWriter& operator=(const PngRowWriter&) = delete;

    bool Start(int width, int height) override;
    void Row(int y, const uint8_t* rgba) override;
    // Ends the file; false (and `out` emptied) when any step failed or a row is missing.
    bool Finish();

private:
    std::vector<uint8_t>& _out;
    png_struct_def* _png = nullptr;
    png_info_def* _info = nullptr;
    int _height = 0;
    int _rows = 0;
    bool _failed = false;
};

}  // namespace backends
