#include "platform/backends/sdl/SdlTexture.h"

namespace backends {

SdlTexture::SdlTexture(SDL_Texture* texture, RendererToken owner, int width, int height)
    : _texture(texture), _owner(std::move(owner)), _width(width), _height(height) {}

SdlTexture::~SdlTexture() {
    if (SDL_Texture* texture = Get()) SDL_DestroyTexture(texture);
}

float SdlTexture::PixelsPerUnitX() const {
    int width = 0;
    if (!Get() || _width <= 0 || SDL_QueryTexture(_texture, nullptr, nullptr, &width, nullptr) != 0) return 1;
    return float(width) / float(_width);
}

float SdlTexture::PixelsPerUnitY() const {
    int height = 0;
    if (!Get() || _height <= 0 || SDL_QueryTexture(_texture, nullptr, nullptr, nullptr, &height) != 0)
        return 1;
    return float(height) / float(_height);
}

SdlStreamingTexture::SdlStreamingTexture(SDL_Texture* texture, RendererToken owner, int width, int height)
    : _texture(texture, std::move(owner), width, height) {}

bool SdlStreamingTexture::Lock(uint8_t** pixels, size_t* stride) {
    SDL_Texture* texture = _texture.Get();
    if (!texture || _locked) return false;
    void* memory = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &memory, &pitch) != 0) return false;
    _locked = true;
    *pixels = static_cast<uint8_t*>(memory);
    *stride = size_t(pitch);
    return true;
}

void SdlStreamingTexture::Unlock() {
    if (!_locked) return;
    _locked = false;
    if (SDL_Texture* texture = _texture.Get()) SDL_UnlockTexture(texture);
}

const SdlTexture* AsSdlTexture(const gui::Texture& texture) {
    if (const auto* plain = dynamic_cast<const SdlTexture*>(&texture)) return plain;
    if (const auto* streaming = dynamic_cast<const SdlStreamingTexture*>(&texture))
        return &streaming->Texture();
    return nullptr;
}

}  // namespace backends
