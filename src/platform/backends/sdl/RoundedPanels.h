// Rounded panels as textures, kept per size, corner radius (in output pixels) and colour.
// Drawing a kept panel costs a few copies, where the shape's triangles would be rasterised
// anew every frame. A panel is one colour at one alpha, so only its corners need an alpha
// in each pixel: its plain body is a texture without alpha that the colour's alpha blends
// as a constant, which a software renderer does at well under half the cost of blending
// by each pixel's alpha. Owned by SdlRenderer; the panels go with it. Main thread only.
#pragma once

#include <SDL.h>

#include <map>
#include <tuple>
#include <vector>

namespace backends {

class RoundedPanels {
public:
    // One copy that draws a part of the panel: `source` in `texture` lands, unscaled, at
    // `x`, `y` from the panel's top left. A `plain` piece is all the panel's colour, without
    // alpha of its own: blending that colour at the panel's alpha over its destination draws
    // the same.
    struct Piece {
        SDL_Texture* texture;
        SDL_Rect source;
        int x, y;
        bool plain;
    };

    explicit RoundedPanels(SDL_Renderer* renderer) : _renderer(renderer) {}
    ~RoundedPanels();
    RoundedPanels(const RoundedPanels&) = delete;
    RoundedPanels& operator=(const RoundedPanels&) = delete;

    // The pieces of a `width` x `height` rectangle with corners of `radius` filled with
    // `color`, clear around the corners: together they cover the rectangle once. Empty when
    // there is nothing to draw or SDL refuses a texture.
    const std::vector<Piece>& Panel(int width, int height, int radius, SDL_Color color);

private:
    struct Kept {
        SDL_Texture* body = nullptr;
        SDL_Texture* corners = nullptr;
        std::vector<Piece> pieces;
    };

    // Past this many the kept panels are dropped: panels that change size or colour every
    // frame (an animated one) must not fill memory.
    static constexpr size_t MAX_PANELS = 32;

    Kept Make(int width, int height, int radius, SDL_Color color);
    void Drop();

    SDL_Renderer* _renderer;
    std::map<std::tuple<int, int, int, Uint32>, Kept> _panels;
};

}  // namespace backends
