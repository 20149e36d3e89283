// Finds the draws of a frame that nothing would show of: those lying wholly outside their
// clip, and those that opaque draws after them cover completely (a full-screen video
// hides the backdrop and the grid behind it). An opaque draw is an opaque texture at
// full alpha, unrotated, or a square-cornered fill at full alpha. Occluders count a
// reference pixel smaller on every side inside the canvas, since the output rounds their
// edges to whole pixels. Main thread only.
#pragma once

#include <vector>

#include "platform/ui/DisplayList.h"

namespace gui {

// One flag per command: true for a draw that can be left out. Clips are never left out.
std::vector<bool> HiddenCommands(const std::vector<DrawCommand>& commands);
// Where each draw can change pixels, inside its clips; empty for clip commands.
std::vector<engine::Rect> Reaches(const std::vector<DrawCommand>& commands);

}  // namespace gui
