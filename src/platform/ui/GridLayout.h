// Lays its children out in a grid that grows sideways: `rows` cells per column, columns
// left to right, and sizes its own object's width to fit them (for a horizontally
// scrolling content). Re-arranges when the number of children or the space it fills
// changes, or on Arrange(). In a world laid out right to left the whole grid is mirrored
// with it (see RectTransform): the columns then run from the right.
//
// With fitToView the grid takes the shape of the view it scrolls in (its parent): as many
// rows as its height holds, the spare height shared out between them, and the columns
// spread over the view's width, all of them when they fit, else whole columns and half
// of the next one, so that a cut card says there is more to scroll to. `spacing` and
// `padding` are then the least gaps.
//
// With fillColumns as well, a view taller than wide grows the cells (all of them alike, by
// one factor) until that many columns fill its width, or until they no longer hold every
// cell, but never below the size at which half of one more column still shows; the rows
// then follow from the grown cells by the same rule. The children fit what they show to
// their cell (see FitScale).
//
// Final: the tree walk finds it by its exact type.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace gui {

class GridLayout final : public engine::Component {
public:
    engine::Vec2 cellSize{240, 200};
    engine::Vec2 spacing{24, 24};
    engine::Vec2 padding{32, 24};  // left/right and top/bottom
    int rows = 2;
    bool fitToView = false;
    int fillColumns = 0;  // 0: the cells keep cellSize in every view
    // Skip drawing and hit-testing cells outside the clip (see TreeWalk).
    bool cullOutsideClip = true;

    void Arrange();
    // The rows of the latest arrangement.
    int arrangedRows() const { return _arrangedRows; }
    // The children, as a range of indices, whose cells lie within one cell of the span from
    // `left` to `right` (the grid's own space as laid out, 0 at its start): those that can show
    // there while each stays within a cell of where the grid put it. Every child while the
    // arrangement is out of date.
    struct ChildRange {
        size_t first = 0, last = 0;  // last is one past the end
    };
    ChildRange ChildrenNear(float left, float right) const;

    void Describe(nlohmann::json& out) const override;

protected:
    void Update() override;

private:
    // The view's size (fitToView) or nothing, for noticing a change.
    engine::Vec2 ViewSize() const;
    // cellSize, or grown to fill a tall view (fillColumns).
    engine::Vec2 CellSize(engine::Vec2 view, size_t count) const;

    size_t _arrangedCount = static_cast<size_t>(-1);
    engine::Vec2 _arrangedView;
    int _arrangedRows = 0;
    float _arrangedLeft = 0, _arrangedStep = 0, _arrangedCellWidth = 0;  // the columns' places
};

}  // namespace gui
