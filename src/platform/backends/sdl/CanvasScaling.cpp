/*
 * Derives one scale from the output size and converts between reference and output pixels by
 * multiplying or dividing by it, with no offset because both spaces share their origin.
 */
#include "platform/backends/sdl/CanvasScaling.h"

#include <algorithm>

namespace backends {

CanvasScaling::CanvasScaling(int outputWidth, int outputHeight) {
    // A zero-sized output (a minimised window) keeps the identity so that points stay finite.
    if (outputWidth <= 0 || outputHeight <= 0) return;
    // For 1920x1200 the ratios are 1.5 and about 1.67, so the scale is 1.5 and the canvas
    // 1280x800.
    _scale = std::min(outputWidth / REFERENCE_WIDTH, outputHeight / REFERENCE_HEIGHT);
    _canvas = {std::max(REFERENCE_WIDTH, outputWidth / _scale),
               std::max(REFERENCE_HEIGHT, outputHeight / _scale)};
}

engine::Vec2 CanvasScaling::ToOutput(engine::Vec2 reference) const { return reference * _scale; }

engine::Rect CanvasScaling::ToOutput(engine::Rect reference) const {
    engine::Vec2 origin = ToOutput(engine::Vec2{reference.x, reference.y});
    return {origin.x, origin.y, reference.width * _scale, reference.height * _scale};
}

engine::Vec2 CanvasScaling::ToReference(engine::Vec2 output) const { return output * (1 / _scale); }

engine::Rect CanvasScaling::CanvasArea() const { return ToOutput(engine::Rect{0, 0, _canvas.x, _canvas.y}); }

}  // namespace backends
