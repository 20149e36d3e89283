#include "app/scenes/LayoutDirection.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/services/Language.h"
#include "platform/ui/GridLayout.h"
#include "playlist/MyScrollRect.h"

namespace scenes {

void LayoutDirection::Follow() {
    const bool rightToLeft = language && language->IsRightToLeft();
    MyScrollRect* scroll = grid.Get();
    engine::SceneObject* content = scroll ? scroll->content.Get() : nullptr;
    gui::GridLayout* layout = content ? content->GetComponent<gui::GridLayout>() : nullptr;
    const bool gridFollows = !layout || layout->rightToLeft == rightToLeft;
    if (world().rightToLeft() == rightToLeft && gridFollows) return;
    world().SetRightToLeft(rightToLeft);
    if (!layout) return;
    // The grid keeps its own direction (its scrolling works in its own space) and starts
    // at the right edge instead: the same part of the row stays in view, mirrored.
    const float shown = scroll->horizontalNormalizedPosition();
    const float start = rightToLeft ? 1.0f : 0.0f;
    auto& t = content->transform;
    t.anchorMin.x = t.anchorMax.x = t.pivot.x = start;
    layout->rightToLeft = rightToLeft;
    layout->Arrange();
    scroll->SetHorizontalNormalizedPosition(1 - shown);
}

}  // namespace scenes
