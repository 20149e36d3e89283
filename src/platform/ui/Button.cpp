/*
 * Keeps a pressed and an interactable flag and, after each change, passes the look they give to
 * the graphics on the same object.
 */
#include "platform/ui/Button.h"

#include <nlohmann/json.hpp>

#include "platform/engine/SceneObject.h"
#include "platform/ui/Graphic.h"

namespace gui {

void Button::SetInteractable(bool interactable) {
    _interactable = interactable;
    // HandledEvents is 0 from here on, so no pointer-up can be counted on to end a press in
    // progress.
    if (!interactable) _pressed = false;
    ApplyLook();
}

void Button::OnPointerDown(const PointerEvent&) {
    _pressed = true;
    ApplyLook();
    // Invoked last, so listeners find the button already in its pressed look.
    onPointerDown.Invoke();
}

void Button::OnPointerUp(const PointerEvent&) {
    _pressed = false;
    ApplyLook();
}

void Button::OnPointerClick(const PointerEvent&) { onClick.Invoke(); }

void Button::OnDisable() {
    _pressed = false;
    ApplyLook();
}

void Button::ApplyLook() {
    engine::Color tint = !_interactable ? engine::Color{1, 1, 1, 0.5f}
                         : _pressed     ? engine::Color{0.8f, 0.8f, 0.8f, 1}
                                        : engine::Color{1, 1, 1, 1};
    for (Graphic* graphic : gameObject().GetComponents<Graphic>()) graphic->SetStateTint(tint);
}

void Button::Describe(nlohmann::json& out) const {
    out["interactable"] = _interactable;
    out["pressed"] = _pressed;
}

}  // namespace gui
