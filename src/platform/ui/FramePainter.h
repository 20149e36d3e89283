// Paints frames into an output renderer only when they change. Each Paint records the
// scene (DrawWorld into a DisplayList) and compares it with the frame last shown: the
// same list draws and presents nothing, and the output keeps its picture. A list that
// differs only in some draws (thumbnails stepping their animation) is redrawn inside the
// rectangles those draws cover, before and after, since the output still holds the rest
// of the last frame, and presented as just those rectangles; any other is drawn whole,
// with no fill under a picture that covers the canvas. Draws that opaque ones hide are
// left out.
//
// With savings off every frame is cleared, drawn in full and presented, as a reference
// to check the savings against. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/ui/DisplayList.h"

namespace engine {
class World;
}

namespace gui {

class FramePainter {
public:
    explicit FramePainter(Renderer& output) : _output(output), _recorder(output) {}

    void SetSavings(bool on) {
        _savings = on;
        _shownValid = false;
    }
    bool savings() const { return _savings; }
    // The output lost its picture (uncovered, resized): the next Paint draws.
    void Invalidate() { _shownValid = false; }

    // Records the world's picture and draws it if it changed; true when it drew.
    bool Paint(const engine::World& world, engine::Color clearColor);
    // How many Paint calls drew and presented.
    uint64_t framesDrawn() const { return _framesDrawn; }

private:
    // The rectangles to redraw to turn the shown frame into `frame`; empty when the whole
    // frame must be drawn. `canvas` is the size of the canvas the frame was laid out on.
    std::vector<engine::Rect> Damage(const std::vector<DrawCommand>& frame, engine::Vec2 canvas) const;

    Renderer& _output;
    DisplayList _recorder;
    std::vector<DrawCommand> _shown;
    // The list shown before `_shown`, kept for its storage: the next frame records into it.
    std::vector<DrawCommand> _spare;
    engine::Color _shownClear;
    engine::Vec2 _shownCanvas;
    bool _shownValid = false;
    bool _savings = true;
    uint64_t _framesDrawn = 0;
};

}  // namespace gui
