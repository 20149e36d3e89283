// Rounded panels as textures: a white mask per size and corner radius (in output
// pixels), drawn tinted. Drawing a kept mask costs one blended copy, where the shape's
// triangles would be rasterised anew every frame. Owned by SdlRenderer; the masks go
// with it. Main thread only.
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

    // The mask of a `width` x `height` rectangle with corners of `radius`; null when SDL
    // refuses it.
    SDL_Texture* Mask(int width, int height, int radius);

private:
    // Past this many sizes the oldest are dropped: panels that change size every frame
    // (an animated one) must not fill memory.
    static constexpr size_t MAX_MASKS = 32;

    SDL_Renderer* _renderer;
    std::map<std::tuple<int, int, int>, SDL_Texture*> _masks;
};

}  // namespace backends
