// Groups and gates a subtree for drawing. Canvas: while the component is disabled its
// subtree is neither drawn nor hit; root canvases draw in ascending sortingOrder.
// CanvasGroup: fades its subtree and can let rays pass through it. RectMask: clips its
// subtree to its rectangle.
#pragma once

#include "platform/engine/Component.h"

namespace gui {

class Canvas : public engine::Component {
public:
    int sortingOrder = 0;
};

class CanvasGroup : public engine::Component {
public:
    float alpha = 1.0f;
    bool blocksRaycasts = true;
};

class RectMask : public engine::Component {};

}  // namespace gui
