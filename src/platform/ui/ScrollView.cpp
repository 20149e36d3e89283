/*
 * Moves a content object behind a viewport by rewriting its anchoredPosition. Pointer handlers and
 * Update both work out a wanted position, correct it with CalculateOffset and store it through
 * SetContentPosition, which tells the listeners. During a drag the handlers place the content
 * while Update only measures its speed; after release Update uses that speed to glide, or springs
 * the content back to the edge. Geometry is recomputed from the transforms on each call, so limits
 * follow a resized view or content at once.
 */
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/engine/World.h"
#include "platform/ui/Placement.h"

namespace gui {

namespace {

// Resistance past an edge: the further out, the less the content follows.
float RubberDelta(float overStretching, float viewSize) {
    // Without a view size the division below has no meaning.
    if (viewSize <= 0) return 0;
    float sign = overStretching < 0 ? -1.0f : 1.0f;
    // Grows with the overshoot but stays below viewSize: 100 past the edge of a 100 wide view
    // gives about 35.5.
    return (1 - 1 / (std::abs(overStretching) * 0.55f / viewSize + 1)) * viewSize * sign;
}

// A critically damped spring towards `target` (as game engines' SmoothDamp).
float SmoothDamp(float current, float target, float& speed, float smoothTime, float deltaTime) {
    // The floor keeps omega finite when the smoothing time is zero.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2 / smoothTime;
    float x = omega * deltaTime;
    float exp = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (speed + omega * change) * deltaTime;
    speed = (speed - omega * temp) * exp;
    float result = target + (change + temp) * exp;
    // If the step passed the target, land on it and drop the speed, so the spring does not swing
    // back and forth.
    if ((target - current > 0) == (result > target)) {
        result = target;
        speed = 0;
    }
    return result;
}

}  // namespace

// Places the content in a view put at (0, 0) with scale 1 and no mirroring. Limits are therefore
// the same for both layout directions, and ToViewLocal has to flip pointer positions to match.
ScrollView::Bounds ScrollView::CurrentBounds() const {
    Placement view{};
    const engine::Rect self = PlacementOf(gameObject()).local;
    view.local = {0, 0, self.width, self.height};
    Bounds bounds;
    bounds.view = view.local;
    if (auto* c = content.Get()) bounds.content = ChildPlacement(view, c->transform).local;
    return bounds;
}

// Tries the content's edges shifted by delta and returns the correction. With a view of 0..100 and
// content 300 wide at -250, the right edge sits at 50, so the result is 50. Zero means no gap on
// that axis; a disabled axis is not measured.
engine::Vec2 ScrollView::CalculateOffset(engine::Vec2 delta) const {
    Bounds b = CurrentBounds();
    auto axis = [](float viewMin, float viewSize, float contentMin, float contentSize, float pivot, float d) {
        float min = contentMin + d, max = contentMin + contentSize + d;
        float excess = viewSize - contentSize;
        if (excess > 0) {  // content smaller than the view: hold it where its pivot says
            // Widens the span to exactly the view's size, leaving one valid position. Content 60
            // wide in a view of 100 must start at 0 with pivot 0, and at 40 with pivot 1.
            min -= excess * pivot;
            max += excess * (1 - pivot);
        }
        if (min > viewMin) return viewMin - min;
        if (max < viewMin + viewSize) return viewMin + viewSize - max;
        return 0.0f;
    };
    engine::Vec2 pivot = content ? content->transform.pivot : engine::Vec2{};
    engine::Vec2 offset;
    if (horizontal) offset.x = axis(b.view.x, b.view.width, b.content.x, b.content.width, pivot.x, delta.x);
    if (vertical) offset.y = axis(b.view.y, b.view.height, b.content.y, b.content.height, pivot.y, delta.y);
    return offset;
}

engine::Vec2 ScrollView::ContentPosition() const {
    return content ? content->transform.anchoredPosition : engine::Vec2{};
}

// Every move ends here, so a disabled axis keeps its value whatever the caller asked for.
// Listeners are called only on a real change, after the new position is in place.
void ScrollView::SetContentPosition(engine::Vec2 position) {
    auto* c = content.Get();
    if (!c) return;
    engine::Vec2 current = c->transform.anchoredPosition;
    if (!horizontal) position.x = current.x;
    if (!vertical) position.y = current.y;
    if (position == current) return;
    c->transform.anchoredPosition = position;
    onValueChanged.Invoke(normalizedPosition());
}

// Undoes the canvas scale, so that a drag in a scaled view still moves the content by the distance
// the pointer covers.
engine::Vec2 ScrollView::ToViewLocal(engine::Vec2 canvasPoint) const {
    Placement placement = PlacementOf(gameObject());
    engine::Vec2 local = placement.ToLocal(canvasPoint);
    const float x = local.x - placement.local.x;
    // The content's position is read from the view's right edge when mirrored.
    return {placement.mirrored ? placement.local.width - x : x, local.y - placement.local.y};
}

engine::Vec2 ScrollView::ContentPositionForDrag(engine::Vec2 startPosition, engine::Vec2 pointerDelta) const {
    return startPosition + pointerDelta;
}

// A press halts a glide even if no drag follows.
void ScrollView::OnPointerDown(const PointerEvent&) {
    if (isActiveAndEnabled()) StopMovement();
}

void ScrollView::OnBeginDrag(const PointerEvent& event) {
    if (!isActiveAndEnabled()) return;
    _velocity = {};
    _dragging = true;
    // Measured from the press, not from the current point, so the distance covered before the drag
    // began counts too; the OnDrag call below applies it at once.
    _pointerStart = ToViewLocal(event.pressPosition);
    _contentStart = ContentPosition();
    OnDrag(event);
}

void ScrollView::OnDrag(const PointerEvent& event) {
    if (!_dragging || !isActiveAndEnabled()) return;
    // Computed from the start of the drag each time, so resistance applied to earlier events does
    // not build up.
    engine::Vec2 position =
        ContentPositionForDrag(_contentStart, ToViewLocal(event.position) - _pointerStart);
    // CalculateOffset expects a shift from where the content is now, hence the subtraction.
    engine::Vec2 offset = CalculateOffset(position - ContentPosition());
    if (movementType != MovementType::Unrestricted) position = position + offset;
    // The position is now exactly at the edge and offset points back inside, so subtracting moves
    // outward again: pulled 100 past the edge of a 100 wide view, the content shows about 35.5
    // out.
    if (movementType == MovementType::Elastic) {  // give back part of the overshoot, less the further out
        Bounds b = CurrentBounds();
        if (offset.x != 0) position.x -= RubberDelta(offset.x, b.view.width);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, b.view.height);
    }
    SetContentPosition(position);
}

// The velocity is kept, for Update to glide on.
void ScrollView::OnEndDrag(const PointerEvent&) { _dragging = false; }

void ScrollView::OnScroll(const PointerEvent& event) {
    if (!isActiveAndEnabled() || !content) return;
    // Otherwise an earlier glide would go on after the wheel step.
    StopMovement();
    float step = event.scrollDelta * scrollSensitivity;
    // A sideways swipe toward the right brings what lies to the right into view, which
    // is toward the start where the view is mirrored.
    float sideways = -event.scrollDeltaX * scrollSensitivity;
    if (PlacementOf(gameObject()).mirrored) sideways = -sideways;
    // With only the horizontal axis enabled, both wheel directions add up on x.
    engine::Vec2 delta = horizontal && !vertical
                             ? engine::Vec2{step + sideways, 0}
                             : engine::Vec2{horizontal ? sideways : 0, vertical ? step : 0};
    engine::Vec2 position = ContentPosition() + delta;
    // Elastic views stop at the edge here too; only drags can stretch them.
    if (movementType != MovementType::Unrestricted)
        position = position + CalculateOffset(position - ContentPosition());
    SetContentPosition(position);
}

void ScrollView::Update() {
    if (!content) return;
    // Unscaled time keeps scrolling independent of the game's time scale.
    float dt = world().time().unscaledDeltaTime();
    engine::Vec2 position = ContentPosition();
    if (!_dragging && dt > 0) {
        engine::Vec2 offset = CalculateOffset({});
        float* v[2] = {&_velocity.x, &_velocity.y};
        float* p[2] = {&position.x, &position.y};
        float o[2] = {offset.x, offset.y};
        for (int axis = 0; axis < 2; ++axis) {
            // Each axis chooses for itself: one can spring back while the other still glides.
            if (movementType == MovementType::Elastic && o[axis] != 0) {
                *p[axis] = SmoothDamp(*p[axis], *p[axis] + o[axis], *v[axis], elasticity, dt);
                // Speeds under one pixel per second become zero, since decay alone would approach
                // it without end.
                if (std::abs(*v[axis]) < 1) *v[axis] = 0;
            } else if (inertia) {
                *v[axis] *= std::pow(decelerationRate, dt);
                // The power of dt makes the decay independent of frame rate: 1000 at the default
                // rate is about 367 after half a second, in one step or many.
                if (std::abs(*v[axis]) < 1) *v[axis] = 0;
                *p[axis] += *v[axis] * dt;
            } else {
                *v[axis] = 0;
            }
        }
        // Clamping comes after the glide step, so the stored position does not pass the edge.
        if (movementType == MovementType::Clamped)
            position = position + CalculateOffset(position - ContentPosition());
        SetContentPosition(position);
    }
    // Needs a position from an earlier Update, or the first drag frame would measure a false jump.
    if (_dragging && inertia && dt > 0 && _hasPrevious) {
        engine::Vec2 current = (position - _previousPosition) * (1 / dt);
        // Smooths uneven pointer movement: a frame of 1/60 s moves the velocity a sixth of the
        // way, and one of 0.1 s or longer replaces it.
        float blend = std::min(1.0f, dt * 10);
        _velocity = _velocity + (current - _velocity) * blend;
    }
    _previousPosition = ContentPosition();
    _hasPrevious = true;
    // Coasting, springing back, or held: the velocity follows the finger even at rest.
    const engine::Vec2 offset = CalculateOffset({});
    if (_dragging || _velocity != engine::Vec2{} || std::abs(offset.x) > 0.01f || std::abs(offset.y) > 0.01f)
        world().RequestFrame();
}

// Later OnDrag calls are ignored until a new drag begins, even if the view is enabled again.
void ScrollView::OnDisable() {
    _dragging = false;
    _velocity = {};
}

engine::Vec2 ScrollView::normalizedPosition() const {
    Bounds b = CurrentBounds();
    auto axis = [](float viewMin, float viewSize, float contentMin, float contentSize) {
        float range = contentSize - viewSize;
        // Content that fits has nothing to scroll and reports 0, which also avoids dividing by
        // zero.
        if (range <= 0) return 0.0f;
        // View 100 wide, content 300 wide at -50: 50 / 200 = 0.25.
        return (viewMin - contentMin) / range;
    };
    return {axis(b.view.x, b.view.width, b.content.x, b.content.width),
            axis(b.view.y, b.view.height, b.content.y, b.content.height)};
}

// Inverts normalizedPosition by moving the content the difference between its wanted and present
// start: 0.25 of a range of 200 puts it at -50. Values outside 0..1 are not clamped here, and an
// axis whose content fits stays put.
void ScrollView::SetNormalizedPosition(engine::Vec2 position) {
    Bounds b = CurrentBounds();
    engine::Vec2 target = ContentPosition();
    float rangeX = b.content.width - b.view.width, rangeY = b.content.height - b.view.height;
    if (rangeX > 0) target.x += (b.view.x - position.x * rangeX) - b.content.x;
    if (rangeY > 0) target.y += (b.view.y - position.y * rangeY) - b.content.y;
    StopMovement();
    SetContentPosition(target);
}

// Passes the other axis its current value, so only x changes.
void ScrollView::SetHorizontalNormalizedPosition(float value) {
    SetNormalizedPosition({value, normalizedPosition().y});
}

void ScrollView::SetVerticalNormalizedPosition(float value) {
    SetNormalizedPosition({normalizedPosition().x, value});
}

void ScrollView::Describe(nlohmann::json& out) const {
    engine::Vec2 n = normalizedPosition();
    out["enabled"] = enabled();
    out["normalizedPosition"] = {n.x, n.y};
    out["dragging"] = _dragging;
}

}  // namespace gui
