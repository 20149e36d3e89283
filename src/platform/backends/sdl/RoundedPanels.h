// Rounded panels as textures: one per size, corner radius (in output pixels) and colour,
// the colour in its pixels. Drawing a kept panel costs one blended copy, where the shape's
// triangles would be rasterised anew every frame; and since nothing tints it, a software
// renderer copies it with its fast blend instead of modulating every pixel. Owned by
// SdlRenderer; the panels go with it. Main thread only.
#pragma once

#include <SDL.h>

#include <map>
#include <tuple>

namespace backends {

class RoundedPanels {
public:
    explicit RoundedPanels(SDL_Renderer* renderer) : _renderer(renderer) {}
    ~RoundedPanels();
    RoundedPanels(const RoundedPanels&) = delete;
    RoundedPanels& operator=(const RoundedPanels&) = delete;

    // A `width` x `height` rectangle with corners of `radius` filled with `color`, clear
    // around the corners; null when SDL refuses it.
    SDL_Texture* Panel(int width, int height, int radius, SDL_Color color);

private:
    // Past this many the kept panels are dropped: panels that change size or colour every
    // frame (an animated one) must not fill memory.
    static constexpr size_t MAX_PANELS = 32;

    SDL_Renderer* _renderer;
    std::map<std::tuple<int, int, int, Uint32>, SDL_Texture*> _panels;
};

}  // namespace backends
