// A viewport (its own object, which should also carry a RectMask) over a larger content
// object, its child. The content follows drags along the enabled axes, springs back
// when pulled past an edge (Elastic), keeps gliding after a release (inertia) and moves
// with the mouse wheel (a vertical wheel scrolls a horizontal-only view sideways).
// Disabling the component freezes it: drags pass it by and motion stops. Positions are
// the content's anchoredPosition; normalized positions run 0..1 from the left/top edge,
// the right edge where the layout is mirrored right to left (the content's start).
// Subclasses may change how a drag maps to a position (ContentPositionForDrag).
#pragma once

#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/ui/PointerEvents.h"

namespace engine {
class SceneObject;
}

namespace gui {

class ScrollView : public PointerHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    engine::Handle<engine::SceneObject> content;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;  // seconds to spring back
    bool inertia = true;
    float decelerationRate = 0.135f;             // velocity kept after one second
    float scrollSensitivity = 60.0f;             // canvas pixels per wheel step
    engine::Event<engine::Vec2> onValueChanged;  // normalized position

    engine::Vec2 velocity() const { return _velocity; }
    void StopMovement() { _velocity = {}; }
    bool dragging() const { return _dragging; }

    engine::Vec2 normalizedPosition() const;
    void SetNormalizedPosition(engine::Vec2 position);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    void SetHorizontalNormalizedPosition(float value);
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetVerticalNormalizedPosition(float value);

    unsigned HandledEvents() const override { return content ? Down | Drag | Scroll : 0; }
    void OnPointerDown(const PointerEvent& event) override;
    void OnBeginDrag(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;
    void OnEndDrag(const PointerEvent& event) override;
    void OnScroll(const PointerEvent& event) override;
    void Describe(nlohmann::json& out) const override;

protected:
    // Where the content goes for a drag that has moved the pointer by `pointerDelta`
    // (viewport space) since it began with the content at `startPosition`; clamping and
    // the elastic pull are applied afterwards.
    virtual engine::Vec2 ContentPositionForDrag(engine::Vec2 startPosition, engine::Vec2 pointerDelta) const;

    void Update() override;
    void OnDisable() override;

private:
    struct Bounds {
        engine::Rect view, content;  // in the viewport's own (unscaled) space
    };
    Bounds CurrentBounds() const;
    // How far the content must move (per axis) to sit within the view, if `delta` were added.
    engine::Vec2 CalculateOffset(engine::Vec2 delta) const;
    void SetContentPosition(engine::Vec2 position);
    engine::Vec2 ContentPosition() const;
    engine::Vec2 ToViewLocal(engine::Vec2 canvasPoint) const;

    bool _dragging = false;
    engine::Vec2 _pointerStart, _contentStart;
    engine::Vec2 _velocity;
    engine::Vec2 _previousPosition;
    bool _hasPrevious = false;
};

}  // namespace gui
