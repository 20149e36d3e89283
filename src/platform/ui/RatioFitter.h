// Keeps its object at a width:height ratio: one side follows the other, or the object
// fits inside (or covers) its parent, centred. Applied every frame.
#pragma once

#include "platform/engine/Component.h"

namespace gui {

class RatioFitter : public engine::Component {
public:
    enum class AspectMode { None, WidthControlsHeight, HeightControlsWidth, FitInParent, EnvelopeParent };
    AspectMode aspectMode = AspectMode::None;
    float aspectRatio = 1.0f;  // width / height

    void Apply();

protected:
    void OnEnable() override { Apply(); }
    void Update() override { Apply(); }
};

}  // namespace gui
