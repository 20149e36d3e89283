// The placement of a scene object inside its parent's rectangle, as in a UI rect
// transform. Coordinates grow to the right and downward; anchors and pivot are fractions
// of the parent's and the object's own size, (0,0) being the top-left corner. A root
// object's parent is the canvas (World::canvasSize): the 1280x720 reference, grown along
// one axis to the window's shape.
//
// A world laid out right to left (World::rightToLeft) mirrors every placement across its
// parent: the anchors, the pivot and the anchored position are read from the right edge,
// so a layout written for left-to-right reads as its mirror image without being built
// again. An object that keepsDirection, and all it holds, is placed as written, left to
// right: a keypad's keys keep their order.
#pragma once

#include "platform/engine/Math.h"

namespace engine {

class SceneObject;

inline constexpr float REFERENCE_WIDTH = 1280.0f;
inline constexpr float REFERENCE_HEIGHT = 720.0f;

struct RectTransform {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    // The pivot's offset from the anchor point (between the anchors, weighted by pivot).
    Vec2 anchoredPosition;
    // The size beyond the anchors' span; with equal anchors, simply the size.
    Vec2 sizeDelta{100.0f, 100.0f};
    Vec3 localScale{1.0f, 1.0f, 1.0f};
    // Placed as written, with all it holds, in a right-to-left world.
    bool keepsDirection = false;

    // Stretches over the whole parent.
    void Stretch() {
        anchorMin = {0, 0};
        anchorMax = {1, 1};
        anchoredPosition = {0, 0};
        sizeDelta = {0, 0};
    }
    // The rectangle in the parent's unscaled space, given the parent's size.
    Rect LocalRect(Vec2 parentSize) const;
    // The same placement read from the parent's right edge: its mirror image.
    RectTransform MirroredX() const;
};

// The object's rectangle on the reference canvas: its own scale applied about its
// pivot, then every parent's in turn.
Rect WorldRect(const SceneObject& object);
// The product of the scales of the object and all its parents.
Vec2 WorldScale(const SceneObject& object);

}  // namespace engine
