// Finds the draws of a frame that nothing would show of: those lying wholly outside their
// clip, and those that opaque draws after them cover completely (a full-screen video
// hides the backdrop and the grid behind it). An opaque draw is an opaque texture at
// full alpha, unrotated, or a square-cornered fill at full alpha. Occluders count a
// reference pixel smaller on every side inside the canvas, since the output rounds their
// edges to whole pixels. Main thread only.
#pragma once

#include <vector>

#include "platform/engine/RectTransform.h"
#include "platform/ui/DisplayList.h"

namespace gui {

// `canvasSize` is the size of the canvas the commands draw on (nothing outside it shows).
inline constexpr engine::Vec2 REFERENCE_CANVAS{engine::REFERENCE_WIDTH, engine::REFERENCE_HEIGHT};
// One flag per command: true for a draw that can be left out. Clips are never left out.
std::vector<bool> HiddenCommands(const std::vector<DrawCommand>& commands,
                                 engine::Vec2 canvasSize = REFERENCE_CANVAS);
// Whether a draw outside every clip hides all it covers and covers the whole canvas, so
// that nothing need be filled under the frame.
bool CoversCanvas(const std::vector<DrawCommand>& commands, engine::Vec2 canvasSize = REFERENCE_CANVAS);
// Where each draw can change pixels, inside its clips; empty for clip commands.
std::vector<engine::Rect> Reaches(const std::vector<DrawCommand>& commands,
                                  engine::Vec2 canvasSize = REFERENCE_CANVAS);

}  // namespace gui
