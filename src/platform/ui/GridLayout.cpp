#include "platform/ui/GridLayout.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/engine/SceneObject.h"
#include "platform/ui/Placement.h"

namespace gui {

void GridLayout::Update() {
    if (gameObject().childCount() != _arrangedCount || ViewSize() != _arrangedView) Arrange();
}

engine::Vec2 GridLayout::ViewSize() const {
    const engine::SceneObject* view = gameObject().parent();
    if (!fitToView || !view) return {};
    const engine::Rect rect = PlacementOf(*view).local;
    return {rect.width, rect.height};
}

engine::Vec2 GridLayout::CellSize(engine::Vec2 view, size_t count) const {
    if (!fitToView || fillColumns <= 0 || view.y <= view.x || count == 0) return cellSize;
    const float columns = static_cast<float>(fillColumns);
    // The cells that make `fillColumns` columns as wide as the view...
    const float across = (view.x - 2 * padding.x - (columns - 1) * spacing.x) / (columns * cellSize.x);
    // ...as long as every cell still fits in those columns...
    const float rowsNeeded = std::ceil(static_cast<float>(count) / columns);
    const float down = (view.y - 2 * padding.y - (rowsNeeded - 1) * spacing.y) / (rowsNeeded * cellSize.y);
    // ...and never so small that half of one more column would not show beside them.
    const float least = (view.x - (columns + 1) * spacing.x) / ((columns + 0.5f) * cellSize.x);
    return cellSize * std::max(1.0f, std::min(across, std::max(down, least)));
}

void GridLayout::Arrange() {
    engine::SceneObject& self = gameObject();
    const size_t count = self.childCount();
    const engine::Vec2 view = ViewSize();
    const engine::Vec2 cell = CellSize(view, count);
    engine::Vec2 gap = spacing, edge = padding;
    int perColumn = std::max(1, rows);
    if (fitToView && view.y > 0) {
        // As many rows as the view's height holds; when every column then shows, no more
        // rows than it takes to fill them evenly.
        perColumn = std::max(1, int(std::floor((view.y - 2 * padding.y + spacing.y) / (cell.y + spacing.y))));
        const int columns = static_cast<int>((count + perColumn - 1) / perColumn);
        if (columns > 0 && 2 * padding.x + columns * cell.x + (columns - 1) * spacing.x <= view.x)
            perColumn = std::max(1, static_cast<int>((count + columns - 1) / columns));
        // The spare height goes between the rows, at most half a cell each, the rest
        // above and below.
        const float spare = std::max(0.0f, view.y - perColumn * cell.y);
        gap.y = std::min(cell.y / 2, spare / float(perColumn + 1));
        edge.y = (view.y - perColumn * cell.y - (perColumn - 1) * gap.y) / 2;
    }
    const int columns = static_cast<int>((count + perColumn - 1) / perColumn);
    if (fitToView && view.x > 0 && columns > 0) {
        if (2 * padding.x + columns * cell.x + (columns - 1) * spacing.x <= view.x) {
            // Every column shows: spread out, at most a cell's width apart, and centred.
            gap.x = std::min(cell.x, (view.x - columns * cell.x) / float(columns + 1));
            edge.x = (view.x - columns * cell.x - (columns - 1) * gap.x) / 2;
        } else {
            // Whole columns and half of the next.
            const int whole =
                std::max(1, int(std::floor((view.x - padding.x - cell.x / 2) / (cell.x + spacing.x))));
            gap.x = edge.x = std::max(spacing.x, (view.x - (whole + 0.5f) * cell.x) / float(whole + 1));
        }
    }
    const float width = 2 * edge.x + columns * cell.x + std::max(0, columns - 1) * gap.x;
    for (size_t i = 0; i < count; ++i) {
        engine::RectTransform& t = self.child(i)->transform;
        int column = static_cast<int>(i) / perColumn, row = static_cast<int>(i) % perColumn;
        t.anchorMin = t.anchorMax = {0, 0};
        t.pivot = {0.5f, 0.5f};
        t.sizeDelta = cell;
        t.anchoredPosition = {edge.x + column * (cell.x + gap.x) + cell.x / 2,
                              edge.y + row * (cell.y + gap.y) + cell.y / 2};
    }
    engine::RectTransform& own = self.transform;
    // Only the width follows the cells (the content's horizontal anchors coincide, so
    // sizeDelta.x is its width); the height stays what the parent gives.
    own.sizeDelta.x = width;
    _arrangedCount = count;
    _arrangedView = view;
    _arrangedRows = perColumn;
    _arrangedLeft = edge.x;
    _arrangedStep = cell.x + gap.x;
    _arrangedCellWidth = cell.x;
}

GridLayout::ChildRange GridLayout::ChildrenNear(float left, float right) const {
    const size_t count = gameObject().childCount();
    if (count != _arrangedCount || _arrangedStep <= 0) return {0, count};
    // The columns whose cells overlap [left - cell width, right + cell width]; column c
    // starts at _arrangedLeft + c * step.
    const float from = left - 2 * _arrangedCellWidth - _arrangedLeft;
    const float to = right + _arrangedCellWidth - _arrangedLeft;
    const auto column = [&](float x) {
        return std::clamp(std::floor(x / _arrangedStep), 0.0f, float(count));
    };
    const auto perColumn = static_cast<size_t>(std::max(1, _arrangedRows));
    const size_t first = std::min(count, static_cast<size_t>(column(from)) * perColumn);
    const size_t last = std::min(count, (static_cast<size_t>(column(to)) + 1) * perColumn);
    return {first, std::max(first, last)};
}

void GridLayout::Describe(nlohmann::json& out) const { out["rows"] = _arrangedRows; }

}  // namespace gui
