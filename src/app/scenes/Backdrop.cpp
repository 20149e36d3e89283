/*
 * Paints a landscape of sky, clouds and two hill lines pixel by pixel, and keeps it fitted to the
 * canvas. The painter's update either borrows the sprite of another image or, when the canvas size
 * has changed, paints a new picture and puts it on its own object's image.
 */
#include "app/scenes/Backdrop.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"

namespace scenes {

namespace {

struct Rgb {
    float r, g, b;
};

Rgb Mix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Takes a signed distance in pixels: -0.5 or less gives 0, an edge through the pixel's centre 0.5,
// and 0.5 or more gives 1.
float Smooth(float edge) { return std::clamp(edge + 0.5f, 0.0f, 1.0f); }  // one-pixel antialiased edge

struct Cloud {
    float x, y, size;  // fractions of the width
};

}  // namespace

gui::ImageData PaintBackdrop(int width, int height) {
    gui::ImageData image;
    image.width = width;
    image.height = height;
    image.pixels = std::make_unique<uint8_t[]>(static_cast<size_t>(width) * height * 4);

    const Rgb skyTop{0.49f, 0.80f, 1.00f}, skyBottom{0.83f, 0.95f, 1.00f};
    const Rgb farHill{0.60f, 0.87f, 0.47f}, nearHill{0.42f, 0.78f, 0.36f}, cloud{1, 1, 1};
    const Cloud clouds[] = {
        {0.62f, 0.09f, 0.05f}, {0.86f, 0.22f, 0.04f}, {0.14f, 0.30f, 0.035f}, {0.40f, 0.20f, 0.03f}};
    const float w = static_cast<float>(width), h = static_cast<float>(height);

    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float fx = x + 0.5f, fy = y + 0.5f;
            Rgb c = Mix(skyTop, skyBottom, fy / h);
            // Each cloud is three overlapping puffs.
            for (const Cloud& k : clouds) {
                float r = k.size * w;
                float cx = k.x * w, cy = k.y * h;
                // Distance to the nearest puff's rim, negative inside. Taking the minimum blends
                // the cloud once, so overlaps show no seams.
                float d = std::min({std::hypot(fx - cx, fy - cy) - r,
                                    std::hypot(fx - cx + r * 1.1f, fy - cy - r * 0.3f) - r * 0.7f,
                                    std::hypot(fx - cx - r * 1.1f, fy - cy - r * 0.35f) - r * 0.65f});
                c = Mix(c, cloud, 0.85f * Smooth(-d));
            }
            // Rows count downwards, so this crest swings between 0.75 and 0.85 of the height and
            // the hill fills what lies below. The near hill must come second to cover it.
            float far = h * (0.80f + 0.05f * std::sin(fx / w * 5.5f + 0.6f));
            c = Mix(c, farHill, Smooth(fy - far));
            float near = h * (0.88f + 0.04f * std::sin(fx / w * 4.0f + 2.4f));
            c = Mix(c, nearHill, Smooth(fy - near));
            uint8_t* p = &image.pixels[(static_cast<size_t>(y) * width + x) * 4];
            p[0] = static_cast<uint8_t>(c.r * 255 + 0.5f);
            p[1] = static_cast<uint8_t>(c.g * 255 + 0.5f);
            p[2] = static_cast<uint8_t>(c.b * 255 + 0.5f);
            p[3] = 255;
        }
    }
    return image;
}

void BackdropPainter::Update() {
    // A set source rules out painting, even while it has no sprite yet.
    if (const gui::Image* source = sameAs.Get()) {
        if (auto* image = gameObject().GetComponent<gui::Image>(); image && image->sprite != source->sprite)
            image->sprite = source->sprite;
        return;
    }
    const engine::Vec2 canvas = world().canvasSize();
    if (canvas == _paintedFor || canvas.x <= 0 || canvas.y <= 0) return;
    auto* image = gameObject().GetComponent<gui::Image>();
    if (!image) return;
    // Keeps the canvas's proportions: 800x600 gives a height of three quarters of PAINT_WIDTH. A
    // very flat canvas still gets one row.
    const int height = std::max(1, static_cast<int>(std::lround(PAINT_WIDTH * canvas.y / canvas.x)));
    image->sprite = std::make_shared<gui::Sprite>("Backdrop", PaintBackdrop(PAINT_WIDTH, height));
    // Remembered only after painting, so an object still lacking its image is tried again on the
    // next update.
    _paintedFor = canvas;
}

}  // namespace scenes
