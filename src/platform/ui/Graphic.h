// The base of everything the draw pass paints on an object (images, text, particles).
// A graphic with raycastTarget set is what the event system's rays hit.
#pragma once

#include "platform/engine/Component.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Renderer.h"

namespace gui {

struct DrawContext {
    Renderer& renderer;
    const Placement& placement;
    float alpha;        // the product of the CanvasGroup alphas above
    engine::Rect clip;  // canvas rectangle drawing is clipped to
};

class Graphic : public engine::Component {
public:
    engine::Color color;
    bool raycastTarget = true;

    virtual void Draw(const DrawContext& context) = 0;

    // A tint a widget lays over the graphic's own colour to show its state (pressed,
    // disabled) without touching `color`.
    void SetStateTint(engine::Color tint) { _stateTint = tint; }

protected:
    // `c` with the state tint and the inherited alpha applied.
    engine::Color Faded(engine::Color c, float alpha) const {
        return {c.r * _stateTint.r, c.g * _stateTint.g, c.b * _stateTint.b, c.a * _stateTint.a * alpha};
    }

private:
    engine::Color _stateTint{1, 1, 1, 1};
};

}  // namespace gui
