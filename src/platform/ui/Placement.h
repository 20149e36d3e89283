// Where an object lands on the reference canvas: its rectangle in its parent's unscaled
// space plus the mapping from that space to the canvas that the scales of the object and
// its parents make. The draw pass and the event system compute placements top-down as
// they walk the tree; PlacementOf walks up for a single object.
#pragma once

#include "platform/engine/Math.h"
#include "platform/engine/RectTransform.h"

namespace engine {
class SceneObject;
}

namespace gui {

struct Placement {
    engine::Rect local;         // the object's rectangle before its own scale
    engine::Vec2 origin{0, 0};  // canvas point = origin + local point * scale
    engine::Vec2 scale{1, 1};
    bool mirrored = false;  // what the object holds runs right to left (RectTransform)

    engine::Vec2 ToCanvas(engine::Vec2 point) const {
        return {origin.x + point.x * scale.x, origin.y + point.y * scale.y};
    }
    engine::Vec2 ToLocal(engine::Vec2 canvasPoint) const;
    engine::Rect CanvasRect() const;
};

// The canvas itself, of the given size (World::canvasSize), laid out right to left or not.
Placement RootPlacement(engine::Vec2 canvasSize, bool rightToLeft = false);
Placement ChildPlacement(const Placement& parent, const engine::RectTransform& transform);
Placement PlacementOf(const engine::SceneObject& object);

engine::Rect Intersect(engine::Rect a, engine::Rect b);
bool Overlaps(engine::Rect a, engine::Rect b);

}  // namespace gui
