#include "platform/ui/GridLayout.h"

#include <algorithm>

#include "platform/engine/SceneObject.h"

namespace gui {

void GridLayout::Update() {
    if (gameObject().childCount() != _arrangedCount) Arrange();
}

void GridLayout::Arrange() {
    engine::SceneObject& self = gameObject();
    int perColumn = std::max(1, rows);
    size_t count = self.childCount();
    for (size_t i = 0; i < count; ++i) {
        engine::RectTransform& t = self.child(i)->transform;
        int column = static_cast<int>(i) / perColumn, row = static_cast<int>(i) % perColumn;
        t.anchorMin = t.anchorMax = {0, 0};
        t.pivot = {0.5f, 0.5f};
        t.sizeDelta = cellSize;
        t.anchoredPosition = {padding.x + column * (cellSize.x + spacing.x) + cellSize.x / 2,
                              padding.y + row * (cellSize.y + spacing.y) + cellSize.y / 2};
    }
    int columns = static_cast<int>((count + perColumn - 1) / perColumn);
    float width = 2 * padding.x + columns * cellSize.x + std::max(0, columns - 1) * spacing.x;
    engine::RectTransform& own = self.transform;
    // Only the width follows the cells (the content's horizontal anchors coincide, so
    // sizeDelta.x is its width); the height stays what the parent gives.
    own.sizeDelta.x = width;
    _arrangedCount = count;
}

}  // namespace gui
