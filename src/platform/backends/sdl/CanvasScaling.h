// Fits the 1280x720 reference canvas into an output of any size: one uniform scale (the
// largest that shows the whole canvas), centred, the rest left to the clear colour.
#pragma once

#include "platform/engine/Math.h"

namespace backends {

class CanvasScaling {
public:
    static constexpr float REFERENCE_WIDTH = 1280;
    static constexpr float REFERENCE_HEIGHT = 720;

    CanvasScaling(int outputWidth, int outputHeight);

    float Scale() const { return _scale; }
    engine::Vec2 ToOutput(engine::Vec2 reference) const;
    engine::Rect ToOutput(engine::Rect reference) const;
    engine::Vec2 ToReference(engine::Vec2 output) const;
    // Where the canvas lies in output pixels.
    engine::Rect CanvasArea() const;

private:
    float _scale = 1;
    engine::Vec2 _offset;
};

}  // namespace backends
