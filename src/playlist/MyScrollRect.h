// The grid's scroll view: the standard one, except that a drag moves the content by the
// pointer's travel times scrollFactor. Wheel scrolling and inertia are not scaled.
#pragma once

#include "platform/ui/ScrollView.h"

class MyScrollRect : public gui::ScrollView {
public:
    float scrollFactor = 1.0f;

    void Describe(nlohmann::json& out) const override;

protected:
    engine::Vec2 ContentPositionForDrag(engine::Vec2 startPosition,
                                        engine::Vec2 pointerDelta) const override {
        return startPosition + pointerDelta * scrollFactor;
    }
};
