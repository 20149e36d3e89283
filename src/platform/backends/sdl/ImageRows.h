// Where a decoder delivers a picture as RGBA rows, top to bottom, so that whoever uses the
// pixels (a copy, a shrink, an encoder, a check) decides how much of the picture is held.
#pragma once

#include <cstdint>

namespace backends {

class ImageRowSink {
public:
    virtual ~ImageRowSink() = default;
    // The picture's size, before any row; false stops the decode as a failure.
    virtual bool Start(int width, int height) = 0;
    // A buffer of width * height * 4 bytes the sink keeps, decoded into in place; null to be
    // handed the rows one by one instead.
    virtual uint8_t* Whole() { return nullptr; }
    // False when the sink only checks that every row decodes: no row is handed over then.
    virtual bool WantsRows() const { return true; }
    // Row `y`, width * 4 bytes, valid during the call only.
    virtual void Row(int y, const uint8_t* rgba) = 0;
};

}  // namespace backends
