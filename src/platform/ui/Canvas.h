// Groups and gates a subtree for drawing. Canvas: while the component is disabled its
// subtree is neither drawn nor hit; root canvases draw in ascending sortingOrder.
// CanvasGroup: fades its subtree and can let rays pass through it. RectMask: clips its
// subtree to its rectangle. The three are final: the tree walk finds them by their exact
// type.
#pragma once

#include "platform/engine/Component.h"

namespace gui {

class Canvas final : public engine::Component {
public:
    int sortingOrder = 0;
};

class CanvasGroup final : public engine::Component {
public:
    float alpha = 1.0f;
    bool blocksRaycasts = true;
};

class RectMask final : public engine::Component {};

}  // namespace gui
