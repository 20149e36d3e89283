// Paints frames into an output renderer only when they change. Each Paint records the
// scene (DrawWorld into a DisplayList) and compares it with the frame last shown: the
// same list draws and presents nothing, and the output keeps its picture; a different
// one is drawn whole, without the draws that opaque ones hide, and presented.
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
    Renderer& _output;
    DisplayList _recorder;
    std::vector<DrawCommand> _shown;
    engine::Color _shownClear;
    bool _shownValid = false;
    bool _savings = true;
    uint64_t _framesDrawn = 0;
};

}  // namespace gui
