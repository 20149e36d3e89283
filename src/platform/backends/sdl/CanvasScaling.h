// Maps the canvas onto an output of any size. The canvas is the 1280x720 reference grown
// along one axis to the output's shape: one uniform scale (the largest that still shows
// the whole reference) maps it onto every output pixel, so nothing is letterboxed and a
// layout anchored to the canvas's edges reaches the output's edges.
#pragma once

#include "platform/engine/Math.h"

namespace backends {

class CanvasScaling {
public:
    static constexpr float REFERENCE_WIDTH = 1280;
    static constexpr float REFERENCE_HEIGHT = 720;

    CanvasScaling(int outputWidth, int outputHeight);

    float Scale() const { return _scale; }
    // The canvas in reference pixels: at least 1280x720, of the output's shape.
    engine::Vec2 CanvasSize() const { return _canvas; }
    engine::Vec2 ToOutput(engine::Vec2 reference) const;
    engine::Rect ToOutput(engine::Rect reference) const;
    engine::Vec2 ToReference(engine::Vec2 output) const;
    // Where the canvas lies in output pixels: the whole output.
    engine::Rect CanvasArea() const;

private:
    float _scale = 1;
    engine::Vec2 _canvas{REFERENCE_WIDTH, REFERENCE_HEIGHT};
};

}  // namespace backends
