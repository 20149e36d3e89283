// Textures of SdlRenderer. Each holds a weak token of its renderer: SDL frees every
// texture with the renderer, so a texture that outlives it (a cached sprite) must not
// free its SDL_Texture again.
#pragma once

#include <SDL.h>

#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/Renderer.h"

namespace backends {

using RendererToken = std::weak_ptr<const void>;

// Uploads 8-bit RGBA pixels as a static texture that blends and resizes smoothly; null
// when the renderer refuses them.
SDL_Texture* UploadPixels(SDL_Renderer* renderer, const gui::ImageData& image);

class SdlTexture : public gui::Texture {
public:
    // `texture` may be null for an empty texture (empty text). Width and height are in the
    // units callers lay out with; the pixels may be denser (text rendered at output scale).
    // With `again` (and the renderer that made `texture`), the texture may let its pixels go
    // while resized copies are what is drawn, and upload them anew when they are needed.
    SdlTexture(SDL_Texture* texture, RendererToken owner, int width, int height, bool opaque = false,
               SDL_Renderer* renderer = nullptr, gui::PixelsAgain again = {});
    ~SdlTexture() override;
    SdlTexture(const SdlTexture&) = delete;
    SdlTexture& operator=(const SdlTexture&) = delete;

    int Width() const override { return _width; }
    int Height() const override { return _height; }
    bool Opaque() const override { return _opaque && !Empty(); }
    engine::Rect Ink() const override { return _ink ? *_ink : Texture::Ink(); }
    void SetInk(engine::Rect ink) { _ink = ink; }
    // Whether there is nothing to draw: no pixels, or the renderer is gone.
    bool Empty() const { return _pixelsWide == 0 || _owner.expired(); }
    // Null when empty, when the renderer is gone, or while the pixels are let go.
    SDL_Texture* Get() const { return _owner.expired() ? nullptr : _texture; }
    // The pixels at their own size, uploaded anew if they were let go; null when empty or
    // when they cannot be had again (which is not tried twice).
    SDL_Texture* Whole() const;
    // The size of the pixels at their own size, let go or not.
    int PixelsWide() const { return _pixelsWide; }
    int PixelsHigh() const { return _pixelsHigh; }
    // Pixels per layout unit, horizontally and vertically.
    float PixelsPerUnitX() const;
    float PixelsPerUnitY() const;

    // Copies of a part of the texture (`source` in its pixels) resized to `width` x `height`
    // pixels, kept for a renderer that would otherwise resize it every frame. The texture
    // owns what it keeps; the least recently asked of the copies makes way for a new one.
    // Once a copy is kept beside every other it holds, and the pixels can be had again,
    // they are let go: only the copies are drawn until another size is asked for. A texture
    // whose copies have had to make way for each other is drawn at changing sizes and
    // keeps its pixels from then on.
    SDL_Texture* FindResized(const SDL_Rect& source, int width, int height) const;
    void KeepResized(const SDL_Rect& source, int width, int height, SDL_Texture* copy) const;
    // Whether this size, among the last few asked for without a copy, was asked for often
    // enough to keep. A size that lasts a frame or two (a bar growing, a zoom) costs less
    // resized on the fly than copied.
    bool AskedOften(const SDL_Rect& source, int width, int height) const;

private:
    mutable SDL_Texture* _texture;
    RendererToken _owner;
    int _width;
    int _height;
    bool _opaque;
    std::optional<engine::Rect> _ink;
    int _pixelsWide = 0, _pixelsHigh = 0;
    SDL_Renderer* _renderer;
    gui::PixelsAgain _again;
    mutable bool _keepPixels = false;  // copies made way for each other, or the pixels could not be had again

    static constexpr size_t MAX_RESIZED = 2;
    struct Resized {
        SDL_Rect source;
        int width, height;
        SDL_Texture* texture;
        uint64_t lastUse;
    };
    mutable std::vector<Resized> _resized;
    mutable uint64_t _uses = 0;
    struct Asked {
        SDL_Rect source;
        int width, height;
        int times;
    };
    static constexpr size_t REMEMBERED_ASKS = 4;
    static constexpr int ASKS_TO_KEEP = 3;
    mutable std::vector<Asked> _asked;
};

class SdlStreamingTexture : public gui::StreamingTexture {
public:
    SdlStreamingTexture(SDL_Texture* texture, RendererToken owner, int width, int height,
                        services::PixelLayout layout, Source source);
    int Width() const override { return _texture.Width(); }
    int Height() const override { return _texture.Height(); }
    void Refresh() const override;
    // Whether the texture's own pixels are older than the source's newest picture.
    bool Behind() const { return _copied != Revision(); }
    // Notes a draw of the newest picture at `width` x `height` output pixels, before it is made.
    void NoteDraw(int width, int height) const;
    // Whether the newest picture may skip the texture's own pixels: not once it is drawn a
    // second time, nor until several pictures in a row were drawn only once. Something over
    // the picture is changing between pictures then (a seek bar), and each redraw of a
    // picture without a copy would draw it anew. Nor while the size it is shown at changes
    // (a zoom): the source sets itself up anew for each size, which costs more than resizing
    // the texture's copy.
    bool MayGoStraight() const { return !_redrawn && !_sizeChanged && _drawnOnce >= QUIET_PICTURES; }
    // Has the source draw its newest picture into `pixels` instead (an output's own).
    bool DrawPictureInto(uint8_t* pixels, int width, int height, size_t stride,
                         services::PixelLayout layout) const {
        return DrawPicture(pixels, width, height, stride, layout);
    }
    services::PixelLayout Layout() const { return _layout; }
    const SdlTexture& Texture() const { return _texture; }

private:
    SdlTexture _texture;
    services::PixelLayout _layout;
    mutable uint64_t _copied = 0;  // the revision the own pixels show; none yet
    static constexpr int QUIET_PICTURES = 8;
    mutable uint64_t _drawn = 0;  // the revision last drawn
    mutable bool _redrawn = false;
    mutable int _shownWidth = 0, _shownHeight = 0;  // none yet
    mutable bool _sizeChanged = false;
    // Pictures in a row, before the newest, drawn only once.
    mutable int _drawnOnce = QUIET_PICTURES;
};

// The SDL side of any texture this backend made; null for a foreign one.
const SdlTexture* AsSdlTexture(const gui::Texture& texture);

}  // namespace backends
