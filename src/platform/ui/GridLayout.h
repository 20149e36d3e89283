// Lays its children out in a grid that grows sideways: `rows` cells per column, columns
// left to right, and sizes its own object's width to fit them (for a horizontally
// scrolling content). Re-arranges when the number of children changes, or on Arrange().
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace gui {

class GridLayout : public engine::Component {
public:
    engine::Vec2 cellSize{240, 200};
    engine::Vec2 spacing{24, 24};
    engine::Vec2 padding{32, 24};  // left/right and top/bottom
    int rows = 2;
    // Skip drawing and hit-testing cells outside the clip (see TreeWalk).
    bool cullOutsideClip = true;

    void Arrange();

protected:
    void Update() override;

private:
    size_t _arrangedCount = static_cast<size_t>(-1);
};

}  // namespace gui
