/*
 * Builds white RGBA images whose shape lies in the alpha channel. Both makers start from a Blank
 * buffer and write pixels through SetWhite. The star gets its alpha by counting sample points
 * inside its outline, and the solid image uses full coverage throughout.
 */
#include "platform/ui/ProceduralShapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace gui {

namespace {

ImageData Blank(int width, int height) {
    ImageData image;
    image.width = width;
    image.height = height;
    // make_unique zeroes the array, so pixels start out transparent black. Widening to size_t
    // first keeps the product from overflowing int.
    image.pixels = std::make_unique<uint8_t[]>(static_cast<size_t>(width) * height * 4);
    return image;
}

void SetWhite(ImageData& image, int x, int y, float coverage) {
    uint8_t* p = &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
    p[0] = p[1] = p[2] = 255;
    // Adding 0.5 rounds to nearest instead of truncating: coverage 0.5 gives 127.5 + 0.5 = 128.
    p[3] = static_cast<uint8_t>(std::clamp(coverage, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Even-odd test against the star's ten corners.
bool InsideStar(float x, float y, const float (&xs)[10], const float (&ys)[10]) {
    bool inside = false;
    for (int i = 0, j = 9; i < 10; j = i++) {
        // The first test passes only for edges that cross the point's row, so ys[j] - ys[i] cannot
        // be zero in the division that follows.
        if ((ys[i] > y) != (ys[j] > y) && x < (xs[j] - xs[i]) * (y - ys[i]) / (ys[j] - ys[i]) + xs[i])
            inside = !inside;
    }
    return inside;
}

}  // namespace

ImageData MakeStarImage(int size) {
    ImageData image = Blank(size, size);
    float xs[10], ys[10];
    float centre = size / 2.0f, outer = size * 0.49f, inner = outer * 0.45f;
    for (int i = 0; i < 10; ++i) {
        // Starts at the top, since y grows downward, and steps 36 degrees, with even corners on
        // the outer radius and odd ones on the inner.
        float angle = -std::numbers::pi_v<float> / 2 + i * std::numbers::pi_v<float> / 5;
        float radius = i % 2 == 0 ? outer : inner;
        xs[i] = centre + std::cos(angle) * radius;
        ys[i] = centre + std::sin(angle) * radius;
    }
    constexpr int samples = 4;  // 4x4 supersampling for smooth edges
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            int hits = 0;
            for (int sy = 0; sy < samples; ++sy)
                for (int sx = 0; sx < samples; ++sx)
                    hits += InsideStar(x + (sx + 0.5f) / samples, y + (sy + 0.5f) / samples, xs, ys);
            SetWhite(image, x, y, hits / float(samples * samples));
        }
    return image;
}

ImageData MakeSolidImage(int width, int height) {
    ImageData image = Blank(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) SetWhite(image, x, y, 1);
    return image;
}

}  // namespace gui
