/*
 * Turns a pointer position into a fraction of the slider's width and shows it by moving anchors.
 * Presses and drags run through SetValueFromPointer to SetValue, which stores and shows the value
 * by SetValueWithoutNotify before it tells the listeners. NaN counts as 0 on both ways in.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/engine/SceneObject.h"
#include "platform/ui/Placement.h"

namespace gui {

void Slider::SetValue(float value) {
    float clamped = std::isnan(value) ? 0 : std::clamp(value, 0.0f, 1.0f);
    // Compared after clamping, so a drag on past an end, where the value stays 1 or 0, fires
    // nothing more.
    if (clamped == _value) return;
    SetValueWithoutNotify(clamped);
    onValueChanged.Invoke(_value);
}

void Slider::SetValueWithoutNotify(float value) {
    _value = std::isnan(value) ? 0 : std::clamp(value, 0.0f, 1.0f);
    ShowValue();
}

void Slider::OnPointerDown(const PointerEvent& event) {
    onPointerDown.Invoke();
    SetValueFromPointer(event.position);
}

void Slider::OnPointerUp(const PointerEvent&) { onPointerUp.Invoke(); }

void Slider::SetValueFromPointer(engine::Vec2 position) {
    const Placement placement = PlacementOf(gameObject());
    const engine::Rect rect = placement.CanvasRect();
    if (rect.width <= 0) return;
    // Mirrored right to left, the fill grows from the right edge.
    const float fromStart = placement.mirrored ? rect.x + rect.width - position.x : position.x - rect.x;
    // With the rectangle at x 100 and 200 wide, a press at 150 gives 0.25, or 0.75 when mirrored.
    // Points outside it are clamped by SetValue.
    SetValue(fromStart / rect.width);
}

void Slider::ShowValue() {
    if (auto* f = fill.Get()) {
        f->transform.anchorMin = {0, 0};
        f->transform.anchorMax = {_value, 1};
        f->transform.sizeDelta = {0, 0};
        f->transform.anchoredPosition = {0, 0};
    }
    if (auto* h = handle.Get()) {
        h->transform.anchorMin = {_value, 0.5f};
        h->transform.anchorMax = {_value, 0.5f};
        h->transform.anchoredPosition = {0, 0};
    }
}

void Slider::Describe(nlohmann::json& out) const { out["value"] = _value; }

}  // namespace gui
