// The drawing interface the widgets use. One backend draws with SDL_Renderer, into a
// window or an offscreen software surface. All coordinates are in reference-canvas
// pixels: the 1280x720 reference grown along one axis to the output's shape, which the
// backend scales onto the whole output without stretching.
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/services/Error.h"
#include "platform/services/ImageData.h"
#include "platform/services/PixelLayout.h"

namespace gui {

using services::ImageData;

// How a texture that let its pixels go has them again: the picture it was made from, or
// nothing when that cannot be had now. Called on the main thread, while the texture lives.
using PixelsAgain = std::function<std::optional<ImageData>()>;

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
    // The part that holds ink, in the units of Width and Height: for text, where its
    // letters are within the lines' height. The whole texture unless the backend knows.
    virtual engine::Rect Ink() const { return {0, 0, float(Width()), float(Height())}; }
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

// A texture whose pixels come from a picture source (video) that draws them on request.
// The output asks for them when it draws the texture, and may have the source draw
// straight into its own pixels at the size shown, so that a picture is converted once
// and copied never; the texture's own copy is then brought up to date only if it is
// drawn where that cannot be done (a clip, a tint, a turn).
class StreamingTexture : public Texture {
public:
    // Draws the source's newest picture into `pixels`: `width` x `height` pixels, `stride`
    // bytes a row, four bytes a pixel laid out as `layout`, the picture's aspect kept.
    // False when it has none.
    using Source = std::function<bool(uint8_t* pixels, int width, int height, size_t stride,
                                      services::PixelLayout layout)>;

    // The source has a picture newer than the one drawn.
    void NewPicture() {
        PixelsChanged();
        _waiting = true;
    }
    // Whether that picture has reached no output yet.
    bool PictureWaiting() const { return _waiting; }
    // Brings the texture's own pixels up to the source's newest picture.
    virtual void Refresh() const = 0;
    bool Opaque() const override { return true; }

protected:
    explicit StreamingTexture(Source source) : _source(std::move(source)) {}
    // Has the source draw into `pixels`; its newest picture no longer waits.
    bool DrawPicture(uint8_t* pixels, int width, int height, size_t stride,
                     services::PixelLayout layout) const {
        _waiting = false;
        return _source && _source(pixels, width, height, stride, layout);
    }

private:
    Source _source;
    mutable bool _waiting = false;
};

struct TextStyle {
    std::string font;  // bundle path of the font, empty for the default
    int size = 32;     // in reference pixels
    engine::Color color;
    bool bold = false;
    bool centerLines = false;  // wrapped lines centred on each other, else left-aligned
    // The app's language code: it picks between the Japanese and Chinese forms of the
    // characters they share. Empty is English.
    std::string language;
    bool rightToLeft = false;  // the language's lines start at the right
};

class Renderer {
public:
    virtual ~Renderer() = default;
    // With `again`, the texture may keep only what it draws from (a software output's copies
    // at the size shown) and have the picture again when it is drawn otherwise.
    virtual std::unique_ptr<Texture> CreateTexture(const ImageData& image, PixelsAgain again = {}) = 0;
    virtual std::unique_ptr<StreamingTexture> CreateStreamingTexture(int width, int height,
                                                                     StreamingTexture::Source source) = 0;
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
    // Writes what was last drawn as a PNG file.
    virtual services::ErrorOr<> SaveScreenshot(const std::string& path) = 0;
    // Converts a point in output pixels (the window) to reference-canvas pixels.
    virtual engine::Vec2 ToReference(engine::Vec2 outputPoint) const = 0;
};

}  // namespace gui
