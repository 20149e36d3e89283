// The drawing interface the widgets use. One backend draws with SDL_Renderer, into a
// window or an offscreen software surface. All coordinates are in reference-canvas
// pixels: the 1280x720 reference grown along one axis to the output's shape, which the
// backend scales onto the whole output without stretching.
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/services/PixelLayout.h"

namespace gui {

// Decoded pixels in memory: 8-bit RGBA, rows top to bottom, no padding.
struct ImageData {
    int width = 0;
    int height = 0;
    std::unique_ptr<uint8_t[]> pixels;
};

// A texture the backend owns. Sprites hold one lazily; text keeps one per string.
class Texture {
public:
    Texture() : _revision(NewRevision()) {}
    virtual ~Texture() = default;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // Whether every pixel is fully opaque, so that what it covers need not be drawn.
    virtual bool Opaque() const { return false; }
    // Unique among all textures ever made, and renewed whenever the pixels change: a frame
    // that draws the same revisions in the same places looks the same. A new texture can
    // reuse a freed one's address, never its revision.
    uint64_t Revision() const { return _revision; }

protected:
    void PixelsChanged() { _revision = NewRevision(); }

private:
    static uint64_t NewRevision();
    uint64_t _revision;
};

// A texture whose pixels are rewritten every frame (video). Lock hands out memory laid
// out as Layout says; Unlock renews the revision.
class StreamingTexture : public Texture {
public:
    virtual bool Lock(uint8_t** pixels, size_t* stride) = 0;
    virtual void Unlock() = 0;
    virtual services::PixelLayout Layout() const { return services::PixelLayout::RGBX; }
    bool Opaque() const override { return true; }
};

struct TextStyle {
    std::string font;  // bundle path of the font, empty for the default
    int size = 32;     // in reference pixels
    engine::Color color;
    bool bold = false;
    bool centerLines = false;  // wrapped lines centred on each other, else left-aligned
};

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual std::unique_ptr<Texture> CreateTexture(const ImageData& image) = 0;
    virtual std::unique_ptr<StreamingTexture> CreateStreamingTexture(int width, int height) = 0;
    // Renders `text` once; the widget keeps the result until its text changes.
    // `wrapWidth` > 0 wraps lines at that width (reference pixels).
    virtual std::unique_ptr<Texture> RenderText(const std::string& text, const TextStyle& style,
                                                int wrapWidth) = 0;

    virtual void Clear(engine::Color color) = 0;
    // Starts a frame as Clear does, for draws that cover every pixel: nothing is filled.
    virtual void BeginCoveredFrame() { Clear({0, 0, 0, 1}); }
    // Draws `source` (a part of the texture, in its pixels; empty means all) into `target`,
    // tinted, rotated around the target's centre by `degrees`.
    virtual void DrawTexture(const Texture& texture, engine::Rect source, engine::Rect target,
                             engine::Color tint, float degrees = 0) = 0;
    // Draws only the part of the texture swept clockwise from the top by `fill` (0..1).
    virtual void DrawTextureRadial(const Texture& texture, engine::Rect target, engine::Color tint,
                                   float fill) = 0;
    virtual void FillRect(engine::Rect rect, engine::Color color, float cornerRadius = 0) = 0;
    // Clips drawing to `rect` until the matching PopClip.
    virtual void PushClip(engine::Rect rect) = 0;
    virtual void PopClip() = 0;
    virtual void Present() = 0;
    // Presents a frame that differs from the one presented before only inside `changed`
    // (canvas rectangles), which an output that keeps its pixels may show alone.
    virtual void PresentChanged(const std::vector<engine::Rect>& /*changed*/) { Present(); }
    // Writes what was last drawn as a PNG file; false on failure.
    virtual bool SaveScreenshot(const std::string& path) = 0;
    // Converts a point in output pixels (the window) to reference-canvas pixels.
    virtual engine::Vec2 ToReference(engine::Vec2 outputPoint) const = 0;
};

}  // namespace gui
