#include "platform/backends/sdl/CanvasScaling.h"

#include <algorithm>

namespace backends {

CanvasScaling::CanvasScaling(int outputWidth, int outputHeight) {
    // A zero-sized output (a minimised window) keeps the identity so that points stay finite.
    if (outputWidth <= 0 || outputHeight <= 0) return;
    _scale = std::min(outputWidth / REFERENCE_WIDTH, outputHeight / REFERENCE_HEIGHT);
    _offset = {(outputWidth - REFERENCE_WIDTH * _scale) / 2, (outputHeight - REFERENCE_HEIGHT * _scale) / 2};
}

engine::Vec2 CanvasScaling::ToOutput(engine::Vec2 reference) const { return reference * _scale + _offset; }

engine::Rect CanvasScaling::ToOutput(engine::Rect reference) const {
    engine::Vec2 origin = ToOutput(engine::Vec2{reference.x, reference.y});
    return {origin.x, origin.y, reference.width * _scale, reference.height * _scale};
}

engine::Vec2 CanvasScaling::ToReference(engine::Vec2 output) const {
    return (output - _offset) * (1 / _scale);
}

engine::Rect CanvasScaling::CanvasArea() const {
    return ToOutput(engine::Rect{0, 0, REFERENCE_WIDTH, REFERENCE_HEIGHT});
}

}  // namespace backends
