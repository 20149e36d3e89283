#include "platform/ui/FramePainter.h"

#include <algorithm>
#include <utility>

#include "platform/engine/World.h"
#include "platform/ui/DrawPass.h"
#include "platform/ui/Occlusion.h"
#include "platform/ui/Placement.h"

namespace gui {

bool FramePainter::Paint(const engine::World& world, engine::Color clearColor) {
    _recorder.Clear(clearColor);
    DrawWorld(world, _recorder);
    std::vector<DrawCommand> frame = _recorder.Take(std::move(_spare));
    // A canvas of another shape is a new picture: drawn in full.
    const engine::Vec2 canvas = world.canvasSize();
    const bool sameCanvas = canvas == _shownCanvas;
    if (_savings && _shownValid && sameCanvas && clearColor == _shownClear && frame == _shown) {
        _shown.swap(frame);  // keeps the fresh texture pointers; the revisions are the same
        _spare = std::move(frame);
        return false;
    }
    const std::vector<engine::Rect> damage =
        _savings && _shownValid && sameCanvas && clearColor == _shownClear && clearColor.a >= 1
            ? Damage(frame, canvas)
            : std::vector<engine::Rect>{};
    if (damage.empty()) {
        // Filling what a full-canvas picture (the player's video) covers anyway costs a pass
        // over every pixel.
        if (_savings && CoversCanvas(frame, canvas))
            _output.BeginCoveredFrame();
        else
            _output.Clear(clearColor);
        Replay(frame, _output, _savings, canvas);
    } else {
        for (const engine::Rect& area : damage) {
            _output.PushClip(area);
            // Wider than the clip, so that the output's rounding of a fill's edges leaves no
            // pixel of the clip holding the old frame under what is drawn again.
            constexpr float MARGIN = 4;
            _output.FillRect(
                {area.x - MARGIN, area.y - MARGIN, area.width + 2 * MARGIN, area.height + 2 * MARGIN},
                clearColor);
            Replay(frame, _output, true, canvas);
            _output.PopClip();
        }
    }
    if (damage.empty())
        _output.Present();
    else
        _output.PresentChanged(damage);
    _spare = std::exchange(_shown, std::move(frame));
    _shownClear = clearColor;
    _shownCanvas = canvas;
    _shownValid = true;
    ++_framesDrawn;
    return true;
}

std::vector<engine::Rect> FramePainter::Damage(const std::vector<DrawCommand>& frame,
                                               engine::Vec2 canvasSize) const {
    // Past these the pieces cost more than one whole frame.
    constexpr size_t MAX_AREAS = 12;
    constexpr float MAX_SHARE = 0.5f;
    if (frame.size() != _shown.size()) return {};
    const std::vector<engine::Rect> now = Reaches(frame, canvasSize), before = Reaches(_shown, canvasSize);
    std::vector<engine::Rect> areas;
    const auto add = [&](engine::Rect area) {
        if (area.width <= 0 || area.height <= 0) return;
        // Overlapping areas become one, so that no pixel is drawn twice.
        for (size_t i = 0; i < areas.size();) {
            if (!Overlaps(areas[i], area)) {
                ++i;
                continue;
            }
            const float left = std::min(areas[i].x, area.x), top = std::min(areas[i].y, area.y);
            const float right = std::max(areas[i].x + areas[i].width, area.x + area.width);
            const float bottom = std::max(areas[i].y + areas[i].height, area.y + area.height);
            area = {left, top, right - left, bottom - top};
            areas.erase(areas.begin() + long(i));
            i = 0;
        }
        areas.push_back(area);
    };
    for (size_t i = 0; i < frame.size(); ++i) {
        if (frame[i] == _shown[i]) continue;
        // A clip that moved changes what everything inside it shows.
        if (frame[i].kind == DrawCommand::Kind::PushClip || frame[i].kind == DrawCommand::Kind::PopClip)
            return {};
        add(now[i]);
        add(before[i]);
        if (areas.size() > MAX_AREAS) return {};
    }
    const engine::Rect canvas = RootPlacement(canvasSize).local;
    float covered = 0;
    for (const engine::Rect& area : areas) covered += area.width * area.height;
    if (areas.empty() || covered > MAX_SHARE * canvas.width * canvas.height) return {};
    return areas;
}

}  // namespace gui
