/*
 * Wraps SDL textures and keeps the bookkeeping that decides when resized copies and the texture's
 * own video pixels are worth having. Resize requests are counted until a size has earned a copy,
 * which is then stored and found again by exact source and size. For video, source revisions are
 * compared to tell whether the pixels are stale and whether a picture is drawn again.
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

SdlTexture::SdlTexture(SDL_Texture* texture, RendererToken owner, int width, int height, bool opaque)
    : _texture(texture), _owner(std::move(owner)), _width(width), _height(height), _opaque(opaque) {}

SdlTexture::~SdlTexture() {
    // Get() is null once the renderer is gone, and the copies went with it, so this one check
    // covers them too.
    if (SDL_Texture* texture = Get()) {
        for (const Resized& copy : _resized) SDL_DestroyTexture(copy.texture);
        SDL_DestroyTexture(texture);
    }
}

SDL_Texture* SdlTexture::FindResized(const SDL_Rect& source, int width, int height) const {
    for (Resized& copy : _resized) {
        if (SameSize(copy.source, copy.width, copy.height, source, width, height)) {
            // Renewing the stamp on a hit makes the other copy the next to be evicted.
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
    }
    _resized.push_back({source, width, height, copy, ++_uses});
}

bool SdlTexture::AskedOften(const SDL_Rect& source, int width, int height) const {
    // The third ask for a size returns true, as do later ones while its entry lasts. A fifth
    // distinct size pushes out the entry added first, however recently it was asked for.
    for (Asked& asked : _asked)
        if (SameSize(asked.source, asked.width, asked.height, source, width, height))
            return ++asked.times >= ASKS_TO_KEEP;
    if (_asked.size() >= REMEMBERED_ASKS) _asked.erase(_asked.begin());
    _asked.push_back({source, width, height, 1});
    return false;
}

float SdlTexture::PixelsPerUnitX() const {
    int width = 0;
    // Text 200 pixels wide laid out as 100 units gives 2; without a usable texture or width the
    // answer is 1.
    if (!Get() || _width <= 0 || SDL_QueryTexture(_texture, nullptr, nullptr, &width, nullptr) != 0) return 1;
    return float(width) / float(_width);
}

float SdlTexture::PixelsPerUnitY() const {
    int height = 0;
    if (!Get() || _height <= 0 || SDL_QueryTexture(_texture, nullptr, nullptr, nullptr, &height) != 0)
        return 1;
    return float(height) / float(_height);
}

SdlStreamingTexture::SdlStreamingTexture(SDL_Texture* texture, RendererToken owner, int width, int height,
                                         services::PixelLayout layout, Source source)
    : StreamingTexture(std::move(source)),
      _texture(texture, std::move(owner), width, height, true),
      _layout(layout) {}

void SdlStreamingTexture::NoteDraw(int width, int height) const {
    _sizeChanged = _shownWidth > 0 && (width != _shownWidth || height != _shownHeight);
    _shownWidth = width;
    _shownHeight = height;
    if (_drawn == Revision()) {
        _redrawn = true;
        return;
    }
    // A redrawn picture resets the count to 0 when its successor arrives; eight more new pictures,
    // each following one drawn once, bring it back to QUIET_PICTURES.
    _drawnOnce = _redrawn ? 0 : std::min(_drawnOnce + 1, QUIET_PICTURES);
    _redrawn = false;
    _drawn = Revision();
}

void SdlStreamingTexture::Refresh() const {
    SDL_Texture* texture = _texture.Get();
    if (!texture || !Behind()) return;
    void* memory = nullptr;
    int pitch = 0;
    // A failed lock leaves _copied unchanged, so the next Refresh tries again.
    if (SDL_LockTexture(texture, nullptr, &memory, &pitch) != 0) return;
    // A source that has lost its picture (its file ended) leaves the pixels as they were,
    // which SDL's software renderer keeps through a lock.
    DrawPicture(static_cast<uint8_t*>(memory), Width(), Height(), size_t(pitch), _layout);
    SDL_UnlockTexture(texture);
    _copied = Revision();
}

const SdlTexture* AsSdlTexture(const gui::Texture& texture) {
    if (const auto* plain = dynamic_cast<const SdlTexture*>(&texture)) return plain;
    if (const auto* streaming = dynamic_cast<const SdlStreamingTexture*>(&texture))
        return &streaming->Texture();
    return nullptr;
}

}  // namespace backends
