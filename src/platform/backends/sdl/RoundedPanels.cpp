/*
 * Builds a rounded panel from up to three straight bands, cut from a one-colour body texture, and
 * four corners cut from a small second texture. Panel is a cache in front of Make, which creates
 * the textures and lists the pieces with their positions relative to the panel's top left. The
 * cache owns the textures and drops them all together when it is full, so a returned list must not
 * be held across another Panel call.
 */
#include "platform/backends/sdl/RoundedPanels.h"

#include <algorithm>
#include <cmath>

namespace backends {
namespace {

// A `format` texture of `width` x `height` holding `pixels`, blended as `blend`; null when
// SDL refuses it.
SDL_Texture* Upload(SDL_Renderer* renderer, Uint32 format, int width, int height,
                    const std::vector<Uint32>& pixels, SDL_BlendMode blend) {
    SDL_Texture* texture = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!texture) return nullptr;
    // The pitch is in bytes, four per pixel; `pixels` must hold width * height entries.
    SDL_UpdateTexture(texture, nullptr, pixels.data(), width * 4);
    SDL_SetTextureBlendMode(texture, blend);
    return texture;
}

}  // namespace

RoundedPanels::~RoundedPanels() { Drop(); }

// Must run while the renderer still exists, because SDL frees a renderer's textures along with it.
void RoundedPanels::Drop() {
    for (auto& [key, kept] : _panels) {
        if (kept.body) SDL_DestroyTexture(kept.body);
        if (kept.corners) SDL_DestroyTexture(kept.corners);
    }
    _panels.clear();
}

const std::vector<RoundedPanels::Piece>& RoundedPanels::Panel(int width, int height, int radius,
                                                              SDL_Color color) {
    static const std::vector<Piece> NOTHING;
    if (width <= 0 || height <= 0 || color.a == 0) return NOTHING;
    // A 100x40 panel asked for radius 50 gets 20. The key uses the clamped value, so both radii
    // share one entry.
    radius = std::clamp(radius, 0, std::min(width, height) / 2);
    const Uint32 argb = Uint32(color.a) << 24 | Uint32(color.r) << 16 | Uint32(color.g) << 8 | color.b;
    const auto key = std::make_tuple(width, height, radius, argb);
    if (auto it = _panels.find(key); it != _panels.end()) return it->second.pieces;
    if (_panels.size() >= MAX_PANELS) Drop();
    Kept kept = Make(width, height, radius, color);
    // A failure is not cached, so the next call tries again.
    if (kept.pieces.empty()) return NOTHING;
    return _panels.emplace(key, std::move(kept)).first->second.pieces;
}

RoundedPanels::Kept RoundedPanels::Make(int width, int height, int radius, SDL_Color color) {
    const Uint32 rgb = Uint32(color.r) << 16 | Uint32(color.g) << 8 | color.b;
    const int r = radius, across = width - 2 * r, down = height - 2 * r;
    Kept kept;
    // The body is one colour: the largest straight band it draws is all it needs to hold. A
    // circle has none.
    const int bodyWidth = down > 0 ? width : across;
    // For 100x40 at radius 10, `across` is 80 and `down` 20: the body is 100x20, which holds both
    // the 100x20 middle band and the 80x10 top and bottom bands. At radius 20 no middle band is
    // left and the body shrinks to 60x20.
    const int bodyHeight = std::max(down, across > 0 ? r : 0);
    if (bodyWidth > 0 && bodyHeight > 0) {
        kept.body = Upload(_renderer, SDL_PIXELFORMAT_RGB888, bodyWidth, bodyHeight,
                           std::vector<Uint32>(size_t(bodyWidth) * size_t(bodyHeight), rgb),
                           color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        if (!kept.body) return {};
        // The body's format has no alpha channel, so the colour's alpha is applied to the whole
        // texture; the corners carry it in their pixels.
        SDL_SetTextureAlphaMod(kept.body, color.a);
        if (down > 0) kept.pieces.push_back({kept.body, {0, 0, width, down}, 0, r, true});
        if (across > 0 && r > 0) {
            kept.pieces.push_back({kept.body, {0, 0, across, r}, r, 0, true});
            kept.pieces.push_back({kept.body, {0, 0, across, r}, r, height - r, true});
        }
    }
    if (r == 0) return kept;
    // The four corners are those of a 2r x 2r panel. A pixel belongs to the panel when its
    // centre does, as the shape's triangles fill it.
    const int side = 2 * r;
    const float fr = float(r);
    const Uint32 argb = Uint32(color.a) << 24 | rgb;
    // Zero is fully transparent, so pixels outside the circle leave the background untouched.
    std::vector<Uint32> pixels(size_t(side) * size_t(side), 0);
    for (int y = 0; y < side; ++y) {
        const float dy = std::abs(float(y) + 0.5f - fr);
        for (int x = 0; x < side; ++x) {
            const float dx = std::abs(float(x) + 0.5f - fr);
            // With r = 2, pixel (0, 0) lies 1.5 from the centre on both axes: 4.5 > 4, so it stays
            // clear. Pixel (1, 0) gives 0.25 + 2.25 = 2.5 and is filled.
            if (dx * dx + dy * dy <= fr * fr) pixels[size_t(y) * size_t(side) + size_t(x)] = argb;
        }
    }
    kept.corners = Upload(_renderer, SDL_PIXELFORMAT_ARGB8888, side, side, pixels, SDL_BLENDMODE_BLEND);
    if (!kept.corners) {
        // The body is not in the cache yet, so Drop would never reach it. The empty result tells
        // Panel that building failed.
        if (kept.body) SDL_DestroyTexture(kept.body);
        return {};
    }
    kept.pieces.push_back({kept.corners, {0, 0, r, r}, 0, 0, false});
    kept.pieces.push_back({kept.corners, {r, 0, r, r}, width - r, 0, false});
    kept.pieces.push_back({kept.corners, {0, r, r, r}, 0, height - r, false});
    kept.pieces.push_back({kept.corners, {r, r, r, r}, width - r, height - r, false});
    return kept;
}

}  // namespace backends
