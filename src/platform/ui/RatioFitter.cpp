/*
 * Rewrites the object's RectTransform so that its resolved size has the wanted ratio. Apply
 * measures the parent's unscaled size through its placement, then changes one side of sizeDelta
 * or, in the two parent modes, the anchors, position and both sides.
 */
#include "platform/ui/RatioFitter.h"

#include <algorithm>

#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Placement.h"

namespace gui {

void RatioFitter::Apply() {
    // A ratio of zero or less leaves the transform alone, which also protects the divisions below.
    if (aspectRatio <= 0 || aspectMode == AspectMode::None) return;
    engine::SceneObject& self = gameObject();
    engine::RectTransform& t = self.transform;
    Placement placement = self.parent() ? PlacementOf(*self.parent()) : RootPlacement(world().canvasSize());
    engine::Vec2 parentSize{placement.local.width, placement.local.height};
    engine::Vec2 span{(t.anchorMax.x - t.anchorMin.x) * parentSize.x,
                      (t.anchorMax.y - t.anchorMin.y) * parentSize.y};
    engine::Vec2 size{span.x + t.sizeDelta.x, span.y + t.sizeDelta.y};
    switch (aspectMode) {
        case AspectMode::None:
            return;
        case AspectMode::WidthControlsHeight:
            // sizeDelta is added to the anchor span, so the span is taken off again: width 400 at
            // ratio 2 needs height 200, and with a span of 300 sizeDelta.y becomes -100.
            t.sizeDelta.y = size.x / aspectRatio - span.y;
            return;
        case AspectMode::HeightControlsWidth:
            t.sizeDelta.x = size.y * aspectRatio - span.x;
            return;
        case AspectMode::FitInParent:
        case AspectMode::EnvelopeParent: {
            float byWidth = parentSize.x / aspectRatio;  // height if the width fills the parent
            // In a 400x300 parent at ratio 2, byWidth is 200: FitInParent fills the width
            // (400x200), EnvelopeParent the height (600x300).
            bool widthFills =
                aspectMode == AspectMode::FitInParent ? byWidth <= parentSize.y : byWidth >= parentSize.y;
            engine::Vec2 fitted = widthFills ? engine::Vec2{parentSize.x, byWidth}
                                             : engine::Vec2{parentSize.y * aspectRatio, parentSize.y};
            // Coinciding anchors make the span zero, so sizeDelta is the size itself.
            t.anchorMin = t.anchorMax = {0.5f, 0.5f};
            t.anchoredPosition = {0, 0};
            t.sizeDelta = fitted;
            return;
        }
    }
}

}  // namespace gui
