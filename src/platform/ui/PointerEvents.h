// What the event system tells widgets about a pointer (a finger, or the mouse, which
// arrives as a touch), and the base of the components that want to hear it. The event
// system sends each kind of event to the nearest handler that accepts it, starting at the
// object the ray hit and going up through its parents.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace gui {

struct PointerEvent {
    int pointerId = 0;
    engine::Vec2 position;       // canvas pixels
    engine::Vec2 pressPosition;  // where the pointer went down
    engine::Vec2 delta;          // since the previous event of this pointer
    float scrollDelta = 0;       // wheel steps, for OnScroll
    float scrollDeltaX = 0;      // sideways steps (positive: toward the right), for OnScroll
    int clickCount = 1;
};

class PointerHandler : public engine::Component {
public:
    enum Kind : unsigned { Down = 1, Up = 2, Click = 4, Drag = 8, Scroll = 16 };
    // The kinds this handler accepts now; a disabled or non-interactable widget returns 0.
    virtual unsigned HandledEvents() const = 0;

    virtual void OnPointerDown(const PointerEvent& event) { (void)event; }
    virtual void OnPointerUp(const PointerEvent& event) { (void)event; }
    virtual void OnPointerClick(const PointerEvent& event) { (void)event; }
    virtual void OnBeginDrag(const PointerEvent& event) { (void)event; }
    virtual void OnDrag(const PointerEvent& event) { (void)event; }
    virtual void OnEndDrag(const PointerEvent& event) { (void)event; }
    virtual void OnScroll(const PointerEvent& event) { (void)event; }
};

}  // namespace gui
