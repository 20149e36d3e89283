// Shows content laid out at one size in a rectangle of another: scales its object, by one
// factor about its centre, so that its own size fits inside its parent's rectangle, for a
// card whose parts are placed for one cell size in a grid that grows its cells. Applied
// every frame; the object keeps its size, its children their places.
#pragma once

#include "platform/engine/Component.h"

namespace gui {

class FitScale : public engine::Component {
public:
    void Apply();

protected:
    void OnEnable() override { Apply(); }
    void Update() override { Apply(); }
};

}  // namespace gui
