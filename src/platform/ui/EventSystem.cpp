/*
 * Turns touches and the mouse wheel into pointer events on the scene's handlers. For a press, a
 * raycast finds the topmost object and FindHandler climbs from it to the handlers that want the
 * event. Those are kept per finger id in `_pointers`, so Move and Release work with what was
 * chosen at the press, not with what lies under the finger later. A click needs a second raycast,
 * which must lead to the same handler.
 */
#include "platform/ui/EventSystem.h"

#include <cmath>

#include "platform/engine/World.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/TreeWalk.h"

namespace gui {

namespace {

// Finds the object under a point by letting each match overwrite the one before. An object counts
// only if one of its enabled graphics is a raycast target.
class RaycastVisitor : public TreeVisitor {
public:
    explicit RaycastVisitor(engine::Vec2 point) : _point(point) {}
    void Visit(engine::SceneObject& object, const WalkState& state) override {
        if (!state.blocksRaycasts || !state.clip.Contains(_point)) return;
        if (!state.placement.CanvasRect().Contains(_point)) return;
        for (engine::Component* component : object.components()) {
            auto* graphic = dynamic_cast<Graphic*>(component);
            if (graphic && graphic->enabled() && graphic->raycastTarget) {
                hit = &object;  // later objects draw on top
                return;
            }
        }
    }
    engine::SceneObject* hit = nullptr;

private:
    engine::Vec2 _point;
};

}  // namespace

engine::SceneObject* RaycastTopmost(const engine::World& world, engine::Vec2 point) {
    RaycastVisitor visitor(point);
    WalkTree(world, visitor);
    return visitor.hit;
}

// Climbs from the object to its root and returns the first enabled handler that wants at least one
// event in `kind`, which may be several flags joined. A null object gives null, so callers can
// pass on a raycast that hit nothing.
PointerHandler* FindHandler(engine::SceneObject* object, PointerHandler::Kind kind) {
    for (; object; object = object->parent()) {
        for (engine::Component* component : object->components()) {
            auto* handler = dynamic_cast<PointerHandler*>(component);
            if (handler && handler->isActiveAndEnabled() && (handler->HandledEvents() & kind)) return handler;
        }
    }
    return nullptr;
}

void EventSystem::Update() {
    const engine::Input& input = world().input();
    for (const engine::Touch& touch : input.touches()) {
        switch (touch.phase) {
            case engine::TouchPhase::Began:
                Press(touch.fingerId, touch.position, touch.tapCount);
                break;
            case engine::TouchPhase::Moved:
                Move(touch.fingerId, touch.position);
                break;
            case engine::TouchPhase::Stationary:
                break;
            case engine::TouchPhase::Ended:
            case engine::TouchPhase::Canceled:
                // Moves first so that the last stretch of movement can still start or continue a
                // drag; the release event then has a delta of zero.
                Move(touch.fingerId, touch.position);
                Release(touch.fingerId, touch.position, touch.phase == engine::TouchPhase::Canceled);
                break;
        }
    }
    if (input.mouseWheel() != 0 || input.mouseWheelX() != 0) {
        engine::SceneObject* hit = RaycastTopmost(world(), input.mousePosition());
        if (PointerHandler* handler = FindHandler(hit, PointerHandler::Scroll)) {
            PointerEvent event;
            event.pointerId = engine::Input::MOUSE_FINGER_ID;
            event.position = event.pressPosition = input.mousePosition();
            event.scrollDelta = input.mouseWheel();
            event.scrollDeltaX = input.mouseWheelX();
            handler->OnScroll(event);
        }
    }
}

PointerEvent EventSystem::MakeEvent(int id, const Pointer& pointer, engine::Vec2 position) const {
    PointerEvent event;
    event.pointerId = id;
    event.position = position;
    event.pressPosition = pointer.pressPosition;
    event.delta = position - pointer.lastPosition;
    return event;
}

void EventSystem::Press(int id, engine::Vec2 position, int clickCount) {
    Pointer pointer;
    pointer.pressPosition = pointer.lastPosition = position;
    pointer.screenChanges = world().screenChanges();
    if (world().time().realtimeSinceStartup() < world().pressesIgnoredUntil()) {
        // Stored without a handler, so later moves and the release of this finger find an entry
        // but reach nobody.
        _pointers[id] = pointer;
        return;
    }
    engine::SceneObject* hit = RaycastTopmost(world(), position);
    if (hit) pointer.hit = hit->handle();
    PointerEvent event = MakeEvent(id, pointer, position);
    event.clickCount = clickCount;
    // Down goes to the nearest down handler; a click or up handler further down the chain
    // still counts as pressed so it can hear its up and click.
    PointerHandler* down = FindHandler(hit, PointerHandler::Down);
    PointerHandler* press = FindHandler(
        hit,
        static_cast<PointerHandler::Kind>(PointerHandler::Down | PointerHandler::Up | PointerHandler::Click));
    if (press) pointer.pressed = press->handle<PointerHandler>();
    // Looked up apart from the press, so a button inside a draggable list can be pressed while the
    // list stands ready for a drag.
    if (PointerHandler* drag = FindHandler(hit, PointerHandler::Drag))
        pointer.dragTarget = drag->handle<PointerHandler>();
    _pointers[id] = pointer;
    if (down) down->OnPointerDown(event);
}

void EventSystem::Move(int id, engine::Vec2 position) {
    auto it = _pointers.find(id);
    if (it == _pointers.end()) return;
    Pointer& pointer = it->second;
    if (position == pointer.lastPosition) return;
    if (!pointer.dragging) {
        engine::Vec2 moved = position - pointer.pressPosition;
        // Distance is taken from the press point, so slow movement adds up. With a threshold of
        // 10, a press at (0, 0) that reaches (6, 8) is exactly 10 away and starts the drag.
        // Without a drag target no drag starts, so distance alone does not cost the click.
        if (std::hypot(moved.x, moved.y) < dragThreshold || !pointer.dragTarget) {
            pointer.lastPosition = position;
            return;
        }
        pointer.dragging = true;
        PointerEvent begin = MakeEvent(id, pointer, position);
        // A drag taken by another handler ends the press: the pressed one gets its up now and is
        // forgotten, so no click follows.
        if (PointerHandler* pressed = pointer.pressed.Get(); pressed && pressed != pointer.dragTarget.Get()) {
            if (pressed->HandledEvents() & PointerHandler::Up) pressed->OnPointerUp(begin);
            pointer.pressed.Reset();
        }
        if (PointerHandler* drag = pointer.dragTarget.Get()) drag->OnBeginDrag(begin);
    }
    PointerEvent event = MakeEvent(id, pointer, position);
    pointer.lastPosition = position;
    if (PointerHandler* drag = pointer.dragTarget.Get()) drag->OnDrag(event);
}

void EventSystem::Release(int id, engine::Vec2 position, bool canceled) {
    auto it = _pointers.find(id);
    if (it == _pointers.end()) return;
    // Copied and erased before the callbacks, so the finger is already finished when handlers run.
    Pointer pointer = it->second;
    _pointers.erase(it);
    PointerEvent event = MakeEvent(id, pointer, position);
    if (pointer.dragging)
        if (PointerHandler* drag = pointer.dragTarget.Get()) drag->OnEndDrag(event);
    PointerHandler* pressed = pointer.pressed.Get();
    if (!pressed) return;
    if (pressed->HandledEvents() & PointerHandler::Up) pressed->OnPointerUp(event);
    // A handler that was both pressed and dragged has had its up, but gets no click.
    if (canceled || pointer.dragging || !(pressed->HandledEvents() & PointerHandler::Click)) return;
    if (pointer.screenChanges != world().screenChanges()) return;
    engine::SceneObject* hit = RaycastTopmost(world(), position);
    // Climbing from the new hit lets a release over a child of the pressed object still click.
    if (FindHandler(hit, PointerHandler::Click) == pressed) pressed->OnPointerClick(event);
}

}  // namespace gui
