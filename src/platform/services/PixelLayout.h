// How a 32-bit picture without alpha lies in memory: the order of its four bytes (red,
// green, blue and one unused), whatever the machine's byte order. A video is written in
// the layout of the texture that shows it, so that showing it needs no conversion.
#pragma once

namespace services {

enum class PixelLayout { RGBX, BGRX, XRGB, XBGR };

}  // namespace services
