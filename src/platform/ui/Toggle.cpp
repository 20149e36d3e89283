/*
 * Holds an on/off state; a click goes through SetIsOn, which updates the checkmark before it fires
 * the event and does nothing when the state is unchanged.
 */
#include "platform/ui/Toggle.h"

#include <nlohmann/json.hpp>

#include "platform/engine/SceneObject.h"

namespace gui {

void Toggle::SetIsOn(bool on) {
    if (on == _isOn) return;
    SetIsOnWithoutNotify(on);
    onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    _isOn = on;
    ShowState();
}

void Toggle::OnPointerClick(const PointerEvent&) { SetIsOn(!_isOn); }

void Toggle::ShowState() {
    if (auto* mark = checkmark.Get()) mark->SetActive(_isOn);
}

void Toggle::Describe(nlohmann::json& out) const { out["isOn"] = _isOn; }

}  // namespace gui
