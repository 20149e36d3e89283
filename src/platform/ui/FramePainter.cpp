#include "platform/ui/FramePainter.h"

#include "platform/ui/DrawPass.h"

namespace gui {

bool FramePainter::Paint(const engine::World& world, engine::Color clearColor) {
    _recorder.Clear(clearColor);
    DrawWorld(world, _recorder);
    std::vector<DrawCommand> frame = _recorder.Take();
    if (_savings && _shownValid && clearColor == _shownClear && frame == _shown) {
        _shown.swap(frame);  // keeps the fresh texture pointers; the revisions are the same
        return false;
    }
    _output.Clear(clearColor);
    Replay(frame, _output, _savings);
    _output.Present();
    _shown = std::move(frame);
    _shownClear = clearColor;
    _shownValid = true;
    ++_framesDrawn;
    return true;
}

}  // namespace gui
