#include "platform/backends/sdl/ColorBlend.h"

#ifdef __x86_64__
#include <immintrin.h>
#define RHYMES_BLEND_X86 1
#endif

namespace backends {
namespace {

// The pixels of a row from `x` on, one at a time: the same arithmetic in 16 bits, which
// the lanes below wrap the same way. Each pixel is ANDed with `kept`.
void BlendPixels(uint8_t* row, int x, int width, uint32_t rgb, uint8_t alpha, uint32_t kept) {
    const uint8_t source[3] = {uint8_t(rgb), uint8_t(rgb >> 8), uint8_t(rgb >> 16)};
    for (; x < width; ++x) {
        uint8_t* pixel = row + size_t(x) * 4;
        for (int channel = 0; channel < 3; ++channel) {
            const uint8_t under = pixel[channel];
            pixel[channel] = uint8_t(under + (uint16_t((source[channel] - under) * alpha) >> 8));
        }
        pixel[3] &= uint8_t(kept >> 24);
    }
}

#ifdef RHYMES_BLEND_X86

// Four pixels at once. Each channel widens to a 16-bit lane; the product wraps in it and
// its high byte, added back byte-wise, is the floored step towards the source, as in SDL.
// The unused byte's lane has a zero multiplier, so it keeps what it was.
int BlendRowSse2(uint8_t* row, int width, uint32_t rgb, uint8_t alpha, uint32_t kept) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i keep = _mm_set1_epi32(int(kept));
    const __m128i source = _mm_unpacklo_epi8(_mm_set1_epi32(int(rgb & 0xffffff)), zero);
    const __m128i multiplier = _mm_set_epi16(0, alpha, alpha, alpha, 0, alpha, alpha, alpha);
    int x = 0;
    for (; x + 4 <= width; x += 4) {
        auto* at = reinterpret_cast<__m128i*>(row + size_t(x) * 4);
        const __m128i under = _mm_loadu_si128(at);
        const __m128i low = _mm_unpacklo_epi8(under, zero), high = _mm_unpackhi_epi8(under, zero);
        const __m128i lowStep = _mm_srli_epi16(_mm_mullo_epi16(_mm_sub_epi16(source, low), multiplier), 8);
        const __m128i highStep = _mm_srli_epi16(_mm_mullo_epi16(_mm_sub_epi16(source, high), multiplier), 8);
        const __m128i blended = _mm_packus_epi16(_mm_add_epi8(low, lowStep), _mm_add_epi8(high, highStep));
        _mm_storeu_si128(at, _mm_and_si128(blended, keep));
    }
    return x;
}

// Eight pixels at once, as above: measured at about half the four-pixel loop's time.
__attribute__((target("avx2"))) int BlendRowAvx2(uint8_t* row, int width, uint32_t rgb, uint8_t alpha,
                                                 uint32_t kept) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i keep = _mm256_set1_epi32(int(kept));
    const __m256i source = _mm256_unpacklo_epi8(_mm256_set1_epi32(int(rgb & 0xffffff)), zero);
    const short a = alpha;
    const __m256i multiplier = _mm256_set_epi16(0, a, a, a, 0, a, a, a, 0, a, a, a, 0, a, a, a);
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        auto* at = reinterpret_cast<__m256i*>(row + size_t(x) * 4);
        const __m256i under = _mm256_loadu_si256(at);
        const __m256i low = _mm256_unpacklo_epi8(under, zero), high = _mm256_unpackhi_epi8(under, zero);
        const __m256i lowStep =
            _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_sub_epi16(source, low), multiplier), 8);
        const __m256i highStep =
            _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_sub_epi16(source, high), multiplier), 8);
        const __m256i blended =
            _mm256_packus_epi16(_mm256_add_epi8(low, lowStep), _mm256_add_epi8(high, highStep));
        _mm256_storeu_si256(at, _mm256_and_si256(blended, keep));
    }
    return x;
}

#endif

}  // namespace

void BlendColor(uint8_t* pixels, size_t pitch, int width, int height, uint32_t rgb, uint8_t alpha) {
#ifdef RHYMES_BLEND_X86
    static const bool avx2 = __builtin_cpu_supports("avx2");
#endif
    // At half alpha SDL averages instead, which comes to the same channels but clears the
    // unused byte.
    const uint32_t kept = alpha == 128 ? 0x00ffffff : 0xffffffff;
    for (int y = 0; y < height; ++y) {
        uint8_t* row = pixels + size_t(y) * pitch;
        int x = 0;
#ifdef RHYMES_BLEND_X86
        if (avx2) x = BlendRowAvx2(row, width, rgb, alpha, kept);
        x += BlendRowSse2(row + size_t(x) * 4, width - x, rgb, alpha, kept);
#endif
        BlendPixels(row, x, width, rgb, alpha, kept);
    }
}

}  // namespace backends
