/*
 * Wraps SDL textures for drawing and decides which pixels stay in memory. For a still picture,
 * AskedOften counts requests for a size until a copy is worth making, KeepResized stores that copy
 * and may free the full-size pixels, FindResized hands it back, and Whole uploads the pixels again
 * when they are needed. For video, NoteDraw records how pictures are being shown, and Refresh
 * copies the newest one into the texture when it is behind. The bookkeeping is mutable, so const
 * calls change it.
 */
#include "platform/backends/sdl/SdlTexture.h"

#include <algorithm>
#include <utility>

namespace backends {
namespace {

// Whether two asks are for the same part of a texture at the same size.
bool SameSize(const SDL_Rect& source, int width, int height, const SDL_Rect& other, int otherWidth,
              int otherHeight) {
    return width == otherWidth && height == otherHeight && SDL_RectEquals(&source, &other);
}

}  // namespace

SDL_Texture* UploadPixels(SDL_Renderer* renderer, const gui::ImageData& image) {
    if (image.width <= 0 || image.height <= 0 || !image.pixels) return nullptr;
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                             image.width, image.height);
    if (!texture) return nullptr;
    // The pitch assumes tightly packed rows of four bytes a pixel: a 100-pixel row takes 400
    // bytes.
    SDL_UpdateTexture(texture, nullptr, image.pixels.get(), image.width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return texture;
}

SdlTexture::SdlTexture(SDL_Texture* texture, RendererToken owner, int width, int height, bool opaque,
                       SDL_Renderer* renderer, gui::PixelsAgain again)
    : _texture(texture),
      _owner(std::move(owner)),
      _width(width),
      _height(height),
      _opaque(opaque),
      _renderer(renderer),
      _again(std::move(again)) {
    // The size is remembered apart from the pointer, so Empty() can tell a texture whose pixels
    // were let go from one that never had any.
    if (_texture) SDL_QueryTexture(_texture, nullptr, nullptr, &_pixelsWide, &_pixelsHigh);
    _keepPixels = !_again || !_renderer;
}

SdlTexture::~SdlTexture() {
    // The resized copies belong to the same renderer, so they too are already gone once the token
    // has expired.
    if (_owner.expired()) return;
    for (const Resized& copy : _resized) SDL_DestroyTexture(copy.texture);
    if (_texture) SDL_DestroyTexture(_texture);
}

SDL_Texture* SdlTexture::Whole() const {
    if (Empty()) return nullptr;
    // A null texture with _keepPixels set means an earlier upload failed, so null is returned
    // without asking the source again.
    if (_texture || _keepPixels) return _texture;
    std::optional<gui::ImageData> image = _again();
    // A picture that changed size would no longer fit the copies or the layout.
    if (image && image->width == _pixelsWide && image->height == _pixelsHigh)
        _texture = UploadPixels(_renderer, *image);
    // Without the pixels, the copies are all there is to draw from.
    if (!_texture) _keepPixels = true;
    return _texture;
}

SDL_Texture* SdlTexture::FindResized(const SDL_Rect& source, int width, int height) const {
    for (Resized& copy : _resized) {
        if (SameSize(copy.source, copy.width, copy.height, source, width, height)) {
            copy.lastUse = ++_uses;
            return copy.texture;
        }
    }
    return nullptr;
}

void SdlTexture::KeepResized(const SDL_Rect& source, int width, int height, SDL_Texture* copy) const {
    if (_resized.size() >= MAX_RESIZED) {
        auto oldest =
            std::min_element(_resized.begin(), _resized.end(),
                             [](const Resized& a, const Resized& b) { return a.lastUse < b.lastUse; });
        SDL_DestroyTexture(oldest->texture);
        _resized.erase(oldest);
        // Set before the check below, so pixels still held survive this call and later ones.
        _keepPixels = true;
    }
    _resized.push_back({source, width, height, copy, ++_uses});
    // Pointers obtained earlier from Get() or Whole() are dangling after this.
    if (!_keepPixels && _texture) {
        SDL_DestroyTexture(_texture);
        _texture = nullptr;
    }
}

bool SdlTexture::AskedOften(const SDL_Rect& source, int width, int height) const {
    // With ASKS_TO_KEEP at 3, the first two asks for a size return false and the third returns
    // true.
    for (Asked& asked : _asked)
        if (SameSize(asked.source, asked.width, asked.height, source, width, height))
            return ++asked.times >= ASKS_TO_KEEP;
    // Drops the entry added first, however recently it was asked for. Five sizes asked for in
    // rotation push each other out and never reach three asks.
    if (_asked.size() >= REMEMBERED_ASKS) _asked.erase(_asked.begin());
    _asked.push_back({source, width, height, 1});
    return false;
}

float SdlTexture::PixelsPerUnitX() const {
    return Empty() || _width <= 0 ? 1 : float(_pixelsWide) / float(_width);
}

float SdlTexture::PixelsPerUnitY() const {
    return Empty() || _height <= 0 ? 1 : float(_pixelsHigh) / float(_height);
}

SdlStreamingTexture::SdlStreamingTexture(SDL_Texture* texture, RendererToken owner, int width, int height,
                                         services::PixelLayout layout, Source source)
    : StreamingTexture(std::move(source)),
      _texture(texture, std::move(owner), width, height, true),
      _layout(layout) {}

// _drawnOnce judges the pictures before the newest. After a picture drawn twice, the next one
// resets it to 0, and the eighth after that brings it back to 8 if none is redrawn.
void SdlStreamingTexture::NoteDraw(int width, int height) const {
    _sizeChanged = _shownWidth > 0 && (width != _shownWidth || height != _shownHeight);
    _shownWidth = width;
    _shownHeight = height;
    if (_drawn == Revision()) {
        _redrawn = true;
        return;
    }
    _drawnOnce = _redrawn ? 0 : std::min(_drawnOnce + 1, QUIET_PICTURES);
    _redrawn = false;
    _drawn = Revision();
}

void SdlStreamingTexture::Refresh() const {
    SDL_Texture* texture = _texture.Get();
    if (!texture || !Behind()) return;
    void* memory = nullptr;
    int pitch = 0;
    // _copied stays unchanged on failure, so Behind() remains true and the next Refresh tries
    // again.
    if (SDL_LockTexture(texture, nullptr, &memory, &pitch) != 0) return;
    // A source that has lost its picture (its file ended) leaves the pixels as they were,
    // which SDL's software renderer keeps through a lock.
    DrawPicture(static_cast<uint8_t*>(memory), Width(), Height(), size_t(pitch), _layout);
    SDL_UnlockTexture(texture);
    _copied = Revision();
}

const SdlTexture* AsSdlTexture(const gui::Texture& texture) {
    // A streaming texture contains an SdlTexture instead of deriving from it, so it needs its own
    // cast; the pointer returned then lives only as long as the streaming texture.
    if (const auto* plain = dynamic_cast<const SdlTexture*>(&texture)) return plain;
    if (const auto* streaming = dynamic_cast<const SdlStreamingTexture*>(&texture))
        return &streaming->Texture();
    return nullptr;
}

}  // namespace backends
