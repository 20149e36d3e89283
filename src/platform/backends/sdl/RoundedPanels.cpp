#include "platform/backends/sdl/RoundedPanels.h"

#include <algorithm>
#include <vector>

namespace backends {

RoundedPanels::~RoundedPanels() {
    for (auto& [key, texture] : _panels) SDL_DestroyTexture(texture);
}

SDL_Texture* RoundedPanels::Panel(int width, int height, int radius, SDL_Color color) {
    if (width <= 0 || height <= 0) return nullptr;
    radius = std::clamp(radius, 0, std::min(width, height) / 2);
    const Uint32 argb = Uint32(color.a) << 24 | Uint32(color.r) << 16 | Uint32(color.g) << 8 | color.b;
    const auto key = std::make_tuple(width, height, radius, argb);
    if (auto it = _panels.find(key); it != _panels.end()) return it->second;
    if (_panels.size() >= MAX_PANELS) {
        for (auto& [old, texture] : _panels) SDL_DestroyTexture(texture);
        _panels.clear();
    }
    // A pixel belongs to the panel when its centre does, as the shape's triangles fill it.
    std::vector<Uint32> pixels(size_t(width) * size_t(height), 0);
    const float r = float(radius);
    for (int y = 0; y < height; ++y) {
        const float cy = float(y) + 0.5f;
        const float dy = std::max({r - cy, 0.0f, cy - (float(height) - r)});
        for (int x = 0; x < width; ++x) {
            const float cx = float(x) + 0.5f;
            const float dx = std::max({r - cx, 0.0f, cx - (float(width) - r)});
            if (dx * dx + dy * dy <= r * r) pixels[size_t(y) * size_t(width) + size_t(x)] = argb;
        }
    }
    SDL_Texture* texture =
        SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!texture) return nullptr;
    SDL_UpdateTexture(texture, nullptr, pixels.data(), width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    _panels.emplace(key, texture);
    return texture;
}

}  // namespace backends
