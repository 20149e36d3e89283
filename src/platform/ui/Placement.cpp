/*
 * Works out where objects land on the canvas by walking from the root down. RootPlacement supplies
 * the starting rectangle, and PlacementOf recurses to the topmost parent, then applies
 * ChildPlacement once per level on the way back. Rectangles stay unscaled throughout; scale and
 * origin accumulate separately and meet only in ToCanvas, ToLocal and CanvasRect.
 */
#include "platform/ui/Placement.h"

#include <algorithm>

#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"

namespace gui {

// An axis scaled to zero has no inverse, so it yields 0 instead of dividing.
engine::Vec2 Placement::ToLocal(engine::Vec2 canvasPoint) const {
    return {scale.x != 0 ? (canvasPoint.x - origin.x) / scale.x : 0,
            scale.y != 0 ? (canvasPoint.y - origin.y) / scale.y : 0};
}

// A negative scale swaps the two corners, hence the minimum and the absolute size.
engine::Rect Placement::CanvasRect() const {
    engine::Vec2 a = ToCanvas({local.x, local.y});
    engine::Vec2 b = ToCanvas({local.x + local.width, local.y + local.height});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

Placement RootPlacement(engine::Vec2 canvasSize, bool rightToLeft) {
    return {{0, 0, canvasSize.x, canvasSize.y}, {0, 0}, {1, 1}, rightToLeft};
}

Placement ChildPlacement(const Placement& parent, const engine::RectTransform& transform) {
    // One object with keepsDirection ends the mirroring for its whole subtree, since children
    // inherit this result.
    const bool mirrored = parent.mirrored && !transform.keepsDirection;
    const engine::RectTransform t = mirrored ? transform.MirroredX() : transform;
    const engine::Rect& p = parent.local;
    auto axis = [](float start, float length, float anchorMin, float anchorMax, float pivot, float position,
                   float sizeDelta, float& outStart, float& outLength, float& outPivot) {
        // Parent 0..200, both anchors 0.5, pivot 0.5, position 10, sizeDelta 50: the pivot lands
        // at 110, the length is 50 and the start is 85.
        float a0 = start + anchorMin * length;
        float a1 = start + anchorMax * length;
        outLength = a1 - a0 + sizeDelta;
        outPivot = a0 + (a1 - a0) * pivot + position;
        outStart = outPivot - outLength * pivot;
    };
    Placement child;
    engine::Vec2 pivot;
    axis(p.x, p.width, t.anchorMin.x, t.anchorMax.x, t.pivot.x, t.anchoredPosition.x, t.sizeDelta.x,
         child.local.x, child.local.width, pivot.x);
    axis(p.y, p.height, t.anchorMin.y, t.anchorMax.y, t.pivot.y, t.anchoredPosition.y, t.sizeDelta.y,
         child.local.y, child.local.height, pivot.y);
    // The object's own scale works about its pivot, inside the parent's mapping.
    child.scale = {parent.scale.x * t.localScale.x, parent.scale.y * t.localScale.y};
    // Keeps the pivot still under scaling: pivot 100 at scale 0.5 gives origin 50, and 50 + 100 *
    // 0.5 is 100 again.
    child.origin = {parent.origin.x + pivot.x * (1 - t.localScale.x) * parent.scale.x,
                    parent.origin.y + pivot.y * (1 - t.localScale.y) * parent.scale.y};
    child.mirrored = mirrored;
    return child;
}

Placement PlacementOf(const engine::SceneObject& object) {
    // Parents first, by recursion: trees are shallow, and a list of the chain would be an
    // allocation at every call, several times a frame.
    const engine::SceneObject* parent = object.parent();
    return ChildPlacement(parent ? PlacementOf(*parent)
                                 : RootPlacement(object.world().canvasSize(), object.world().rightToLeft()),
                          object.transform);
}

// Rectangles that are apart give zero width or height, not a negative one.
engine::Rect Intersect(engine::Rect a, engine::Rect b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Strict comparisons: rectangles that merely share an edge do not overlap.
bool Overlaps(engine::Rect a, engine::Rect b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace gui
