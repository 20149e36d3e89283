/*
 * Places objects on the reference canvas by working down from the root: each object's rectangle is
 * solved within its parent's unscaled size, then moved and scaled by the parent's result. Nothing
 * is cached, so a query walks the whole parent chain and sees current transforms.
 */
#include "platform/engine/RectTransform.h"

#include <cmath>

#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"

namespace engine {

namespace {
// Maps a point of an object's own unscaled space to the reference canvas.
struct Frame {
    Vec2 origin;
    Vec2 scale{1, 1};
    Vec2 size;
    bool mirrored = false;  // its children are placed mirrored
};

Frame FrameOf(const SceneObject& object) {
    const Frame parent =
        object.parent() ? FrameOf(*object.parent())
                        : Frame{{0, 0}, {1, 1}, object.world().canvasSize(), object.world().rightToLeft()};
    // Once an ancestor keeps its direction this stays false for everything below it.
    const bool mirrored = parent.mirrored && !object.transform.keepsDirection;
    const RectTransform t = mirrored ? object.transform.MirroredX() : object.transform;
    const Rect local = t.LocalRect(parent.size);
    const Vec2 pivotOffset{local.width * t.pivot.x, local.height * t.pivot.y};
    const Vec2 pivotInParent{local.x + pivotOffset.x, local.y + pivotOffset.y};
    const Vec2 k{t.localScale.x, t.localScale.y};
    Frame frame;
    // Scaling leaves the pivot in place. With an unscaled parent at 0, local x 100, width 200,
    // pivot 0.5 and scale 0.5, the pivot is at 200 and the origin at 200 - 100 * 0.5 = 150.
    frame.origin = {parent.origin.x + parent.scale.x * (pivotInParent.x - pivotOffset.x * k.x),
                    parent.origin.y + parent.scale.y * (pivotInParent.y - pivotOffset.y * k.y)};
    frame.scale = {parent.scale.x * k.x, parent.scale.y * k.y};
    frame.size = {local.width, local.height};
    frame.mirrored = mirrored;
    return frame;
}
}  // namespace

// In a parent 1280 wide, anchors 0 and 1 with sizeDelta -20 and a centred pivot give width 1260,
// pivot 640 and x 10.
Rect RectTransform::LocalRect(Vec2 parentSize) const {
    const float minX = parentSize.x * anchorMin.x, maxX = parentSize.x * anchorMax.x;
    const float minY = parentSize.y * anchorMin.y, maxY = parentSize.y * anchorMax.y;
    const float width = maxX - minX + sizeDelta.x;
    const float height = maxY - minY + sizeDelta.y;
    const float pivotX = minX + (maxX - minX) * pivot.x + anchoredPosition.x;
    const float pivotY = minY + (maxY - minY) * pivot.y + anchoredPosition.y;
    return {pivotX - width * pivot.x, pivotY - height * pivot.y, width, height};
}

// The two anchors swap roles so that min stays below max: 0 to 0.25 becomes 0.75 to 1.
RectTransform RectTransform::MirroredX() const {
    RectTransform mirrored = *this;
    mirrored.anchorMin.x = 1 - anchorMax.x;
    mirrored.anchorMax.x = 1 - anchorMin.x;
    mirrored.pivot.x = 1 - pivot.x;
    mirrored.anchoredPosition.x = -anchoredPosition.x;
    return mirrored;
}

Rect WorldRect(const SceneObject& object) {
    const Frame f = FrameOf(object);
    Rect r{f.origin.x, f.origin.y, f.size.x * f.scale.x, f.size.y * f.scale.y};
    // A negative scale mirrors; the rectangle itself stays the right way round.
    if (r.width < 0) {
        // The origin is then the right edge: x 300 with width -100 becomes x 200 with width 100.
        r.x += r.width;
        r.width = -r.width;
    }
    if (r.height < 0) {
        r.y += r.height;
        r.height = -r.height;
    }
    return r;
}

Vec2 WorldScale(const SceneObject& object) { return FrameOf(object).scale; }

}  // namespace engine
