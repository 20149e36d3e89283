// An on/off switch flipped by a click. onValueChanged fires when the state changes
// through a click or SetIsOn; SetIsOnWithoutNotify changes it silently (for showing a
// stored setting). `checkmark` is shown exactly while the toggle is on.
#pragma once

#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/ui/PointerEvents.h"

namespace engine {
class SceneObject;
}

namespace gui {

class Toggle : public PointerHandler {
public:
    using ValueChanged = engine::Event<bool>;
    ValueChanged onValueChanged;
    engine::Handle<engine::SceneObject> checkmark;
    bool interactable = true;

    bool isOn() const { return _isOn; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    unsigned HandledEvents() const override { return interactable ? Down | Up | Click : 0; }
    void OnPointerClick(const PointerEvent& event) override;
    void Describe(nlohmann::json& out) const override;

protected:
    void OnEnable() override { ShowState(); }

private:
    void ShowState();
    bool _isOn = false;
};

}  // namespace gui
