// A soft circle that shows where a touch landed: it appears at once, grows and fades out
// over DURATION seconds. Play starts it afresh at a canvas point. Drawn over the whole
// object, so the object should cover the area the touches come from. Main thread only.
#pragma once

#include "platform/engine/Math.h"
#include "platform/ui/Graphic.h"

namespace gui {

class TouchRipple : public Graphic {
public:
    static constexpr float DURATION = 0.45f;
    static constexpr float START_RADIUS = 34;
    static constexpr float END_RADIUS = 70;

    TouchRipple() {
        color = {1, 1, 1, 0.45f};
        raycastTarget = false;
    }

    void Play(engine::Vec2 canvasPoint);
    bool playing() const { return _age < DURATION; }
    engine::Vec2 point() const { return _point; }

    void Draw(const DrawContext& context) override;
    void Describe(nlohmann::json& out) const override;

protected:
    void Update() override;

private:
    engine::Vec2 _point;
    float _age = DURATION;
};

}  // namespace gui
