// One colour blended at a constant alpha over a rectangle of 32-bit XRGB pixels, the way
// SDL's blit of a surface without alpha at a surface alpha does it, so that the pixels equal
// what SDL would draw: per channel d' = d + (((s - d) * alpha) >> 8), the unused byte kept
// (cleared at alpha 128, as SDL's own path for that alpha does).
// SDL's blit of that case steps two pixels at a time; this one steps eight where the
// processor has AVX2 and four where it has SSE2. Any thread; the caller owns the pixels.
#pragma once

#include <cstddef>
#include <cstdint>

namespace backends {

// Blends `rgb` (0x00RRGGBB) at `alpha` over `width` x `height` pixels from `pixels`, rows
// `pitch` bytes apart, each pixel a little-endian 0xXXRRGGBB.
void BlendColor(uint8_t* pixels, size_t pitch, int width, int height, uint32_t rgb, uint8_t alpha);

}  // namespace backends
