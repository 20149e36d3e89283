// A horizontal slider with a value from 0 to 1, set by pressing or dragging along it.
// onValueChanged fires on every change the user or SetValue makes; SetValueWithoutNotify
// is silent (for showing playback progress). onPointerDown and onPointerUp frame one
// grab. `fill` is stretched from the left to the value and `handle` sits at it.
#pragma once

#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/ui/PointerEvents.h"

namespace engine {
class SceneObject;
}

namespace gui {

class Slider : public PointerHandler {
public:
    engine::Event<float> onValueChanged;
    engine::Event<> onPointerDown;
    engine::Event<> onPointerUp;
    engine::Handle<engine::SceneObject> fill;
    engine::Handle<engine::SceneObject> handle;
    bool interactable = true;

    float value() const { return _value; }
    void SetValue(float value);
    void SetValueWithoutNotify(float value);

    unsigned HandledEvents() const override { return interactable ? Down | Up | Drag : 0; }
    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;
    void OnBeginDrag(const PointerEvent& event) override { SetValueFromPointer(event.position); }
    void OnDrag(const PointerEvent& event) override { SetValueFromPointer(event.position); }
    void Describe(nlohmann::json& out) const override;

protected:
    void OnEnable() override { ShowValue(); }

private:
    void SetValueFromPointer(engine::Vec2 position);
    void ShowValue();
    float _value = 0;
};

}  // namespace gui
