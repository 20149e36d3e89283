/*
 * Recomputes one uniform scale from the parent's current rectangle and overwrites the object's
 * anchors, pivot, position and scale.
 */
#include "platform/ui/FitScale.h"

#include <algorithm>

#include "platform/engine/SceneObject.h"
#include "platform/ui/Placement.h"

namespace gui {

void FitScale::Apply() {
    engine::SceneObject& self = gameObject();
    const engine::SceneObject* parent = self.parent();
    engine::RectTransform& t = self.transform;
    if (!parent || t.sizeDelta.x <= 0 || t.sizeDelta.y <= 0) return;
    const engine::Rect room = PlacementOf(*parent).local;
    // The tighter side decides: 200 by 100 in a 300 by 300 room gives min(1.5, 3) = 1.5.
    const float scale = std::min(room.width / t.sizeDelta.x, room.height / t.sizeDelta.y);
    if (scale <= 0) return;
    t.anchorMin = t.anchorMax = t.pivot = {0.5f, 0.5f};
    t.anchoredPosition = {0, 0};
    t.localScale = {scale, scale, 1};
}

}  // namespace gui
