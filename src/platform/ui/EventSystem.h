// Routes touches (the mouse arrives as one of them) and the mouse wheel to widgets, once
// per frame in Update. A press goes to the top-most raycast-target graphic under the
// pointer; down, up and click go to the nearest handler of that kind at or above it,
// and a move beyond dragThreshold starts a drag at the nearest drag handler (which takes
// the pointer away from a different pressed handler: it gets its up, and no click).
// A click needs the release over the handler that got the down. Around a change of
// screen (World::ScreenChanged) presses activate nothing: one that began before the
// change gets its up but no click, and one that begins within the guard time after it
// reaches no widget at all. One per scene.
#pragma once

#include <map>
#include <optional>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/ui/PointerEvents.h"

namespace engine {
class SceneObject;
class World;
}  // namespace engine

namespace gui {

// The object of the top-most raycast-target graphic at `point`, or nullptr.
engine::SceneObject* RaycastTopmost(const engine::World& world, engine::Vec2 point);
// The nearest handler at or above `object` that accepts `kind`.
PointerHandler* FindHandler(engine::SceneObject* object, PointerHandler::Kind kind);

class EventSystem : public engine::Component {
public:
    float dragThreshold = 10.0f;  // canvas pixels

protected:
    void Update() override;

private:
    struct Pointer {
        engine::Handle<PointerHandler> pressed;
        engine::Handle<PointerHandler> dragTarget;
        engine::Handle<engine::SceneObject> hit;
        engine::Vec2 pressPosition, lastPosition;
        bool dragging = false;
        int64_t screenChanges = 0;  // the world's count when the press began
    };

    void Press(int id, engine::Vec2 position, int clickCount);
    void Move(int id, engine::Vec2 position);
    void Release(int id, engine::Vec2 position, bool canceled);
    PointerEvent MakeEvent(int id, const Pointer& pointer, engine::Vec2 position) const;

    std::map<int, Pointer> _pointers;
};

}  // namespace gui
