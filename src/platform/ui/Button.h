// A tappable widget. onPointerDown fires as the pointer goes down on it; onClick when it
// is released over it without having started a drag. While held, the graphics on its
// object darken. A non-interactable button ignores the pointer and looks faded.
#pragma once

#include "platform/engine/Event.h"
#include "platform/ui/PointerEvents.h"

namespace gui {

class Button : public PointerHandler {
public:
    engine::Event<> onPointerDown;
    engine::Event<> onClick;

    bool interactable() const { return _interactable; }
    void SetInteractable(bool interactable);

    unsigned HandledEvents() const override { return _interactable ? Down | Up | Click : 0; }
    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;
    void OnPointerClick(const PointerEvent& event) override;
    void Describe(nlohmann::json& out) const override;

protected:
    void OnDisable() override;

private:
    void ApplyLook();

    bool _interactable = true;
    bool _pressed = false;
};

}  // namespace gui
