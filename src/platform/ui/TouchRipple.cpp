/*
 * Animates one circle from its age: Play resets the age, Update advances it and requests frames
 * until DURATION is reached, and Draw derives radius and opacity from it.
 */
#include "platform/ui/TouchRipple.h"

#include <nlohmann/json.hpp>

#include "platform/engine/World.h"

namespace gui {

void TouchRipple::Play(engine::Vec2 canvasPoint) {
    _point = canvasPoint;
    _age = 0;
}

void TouchRipple::Update() {
    if (!playing()) return;
    _age += world().time().deltaTime();
    world().RequestFrame();  // the ripple grows and fades by itself
}

void TouchRipple::Draw(const DrawContext& context) {
    if (!playing()) return;
    // Stays below 1 while playing. Halfway, at 0.5, the radius is 52 and three quarters of the
    // opacity remain.
    const float t = _age / DURATION;
    const float radius = START_RADIUS + (END_RADIUS - START_RADIUS) * t;
    engine::Color fill = color;
    fill.a *= 1 - t * t;  // holds, then fades quickly
    context.renderer.FillRect({_point.x - radius, _point.y - radius, 2 * radius, 2 * radius},
                              Faded(fill, context.alpha), radius);
}

void TouchRipple::Describe(nlohmann::json& out) const {
    out["playing"] = playing();
    out["x"] = _point.x;
    out["y"] = _point.y;
}

}  // namespace gui
