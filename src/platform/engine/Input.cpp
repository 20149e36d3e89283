/*
 * Collects key, mouse and touch events into state that a frame can read, until EndFrame() clears
 * the one-frame parts and moves each touch to its next phase. The left mouse button also drives a
 * touch under MOUSE_FINGER_ID, so touch code sees the mouse as a finger. Phases changed by events
 * last until the next EndFrame(), and _extras holds, per finger, an ending that has to wait a
 * frame. Event times are the `now` of the last EndFrame(), not the moment of arrival.
 */
#include "platform/engine/Input.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Input::KeyDown(Key key) {
    // Key repeat sends downs for a held key; only the first counts as "went down".
    if (_keysHeld.insert(key).second) _keysDown.insert(key);
}

void Input::KeyUp(Key key) {
    // An up for a key that is not held is ignored, so ReleaseAll() followed by the real up reports
    // the key only once.
    if (_keysHeld.erase(key) > 0) _keysUp.insert(key);
}

Touch* Input::FindTouch(int fingerId) {
    for (auto& t : _touches)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

Input::TouchExtra& Input::Extra(int fingerId) {
    for (auto& e : _extras)
        if (e.fingerId == fingerId) return e;
    // Growing the vector can move its elements, so a returned reference must not be kept across a
    // call for another finger.
    _extras.push_back(TouchExtra{fingerId});
    return _extras.back();
}

void Input::TouchDown(int fingerId, Vec2 position) {
    if (FindTouch(fingerId)) TouchUp(fingerId, position);  // a lost up: close the old touch
    Touch touch;
    touch.fingerId = fingerId;
    touch.position = position;
    touch.phase = TouchPhase::Began;
    const Vec2 d = position - _lastTapPosition;
    // A negative _lastTapTime means there is no earlier tap. Time runs from the last touch up to
    // this down, and both limits are inclusive; a near down after a touch with count 2 gets 3, a
    // far or late one starts again at 1.
    const bool nearLast = _lastTapTime >= 0 && _now - _lastTapTime <= MULTI_TAP_SECONDS &&
                          std::hypot(d.x, d.y) <= MULTI_TAP_DISTANCE;
    touch.tapCount = nearLast ? _lastTapCount + 1 : 1;
    _touches.push_back(touch);
    Extra(fingerId) = TouchExtra{fingerId};
}

void Input::TouchMove(int fingerId, Vec2 position) {
    Touch* touch = FindTouch(fingerId);
    if (!touch) return;
    // Moves within a frame add up: from x = 0 to 3 and then to 5 gives a delta of 5, not 2.
    touch->deltaPosition = touch->deltaPosition + (position - touch->position);
    touch->position = position;
    // Began is kept, or a finger that lands and moves in the same frame would never be seen to
    // begin.
    if (touch->phase != TouchPhase::Began) touch->phase = TouchPhase::Moved;
}

void Input::TouchUp(int fingerId, Vec2 position) {
    Touch* touch = FindTouch(fingerId);
    if (!touch) return;
    touch->position = position;
    _lastTapTime = _now;
    _lastTapPosition = position;
    _lastTapCount = touch->tapCount;
    if (touch->phase == TouchPhase::Began)
        Extra(fingerId).endPending = true;  // began this frame: it ends in the next one
    else
        touch->phase = TouchPhase::Ended;
}

void Input::TouchCancel(int fingerId) {
    Touch* touch = FindTouch(fingerId);
    if (!touch) return;
    // A touch that began this frame stays Began and is canceled in the next. Unlike TouchUp(),
    // nothing is recorded for tap counting.
    if (touch->phase == TouchPhase::Began) {
        Extra(fingerId).endPending = true;
        Extra(fingerId).canceled = true;
    } else {
        touch->phase = TouchPhase::Canceled;
    }
}

void Input::MouseMove(Vec2 position) {
    _mousePosition = position;
    // Bit 0 is the left button; without it held, the mouse is not touching anything.
    if (_mouseHeld & 1u) TouchMove(MOUSE_FINGER_ID, position);
}

void Input::MouseButtonDown(int button, Vec2 position) {
    // Keeps the shift below within the eight buttons that ReleaseAll() walks through.
    if (button < 0 || button >= 8) return;
    _mousePosition = position;
    const unsigned bit = 1u << button;
    if (_mouseHeld & bit) return;
    _mouseHeld |= bit;
    _mouseDown |= bit;
    if (button == 0) TouchDown(MOUSE_FINGER_ID, position);
}

void Input::MouseButtonUp(int button, Vec2 position) {
    if (button < 0 || button >= 8) return;
    _mousePosition = position;
    const unsigned bit = 1u << button;
    if (!(_mouseHeld & bit)) return;
    _mouseHeld &= ~bit;
    _mouseUp |= bit;
    if (button == 0) TouchUp(MOUSE_FINGER_ID, position);
}

void Input::ReleaseAll() {
    // Walks a copy because KeyUp() erases from _keysHeld. The ids below are gathered first too,
    // and the mouse's touch is among them, so it finishes as canceled although its button was
    // released normally.
    for (Key key : std::vector<Key>(_keysHeld.begin(), _keysHeld.end())) KeyUp(key);
    for (int b = 0; b < 8; ++b)
        if (_mouseHeld & (1u << b)) MouseButtonUp(b, _mousePosition);
    std::vector<int> ids;
    for (auto& t : _touches) ids.push_back(t.fingerId);
    for (int id : ids) TouchCancel(id);
}

void Input::EndFrame(double now) {
    _now = now;
    _keysDown.clear();
    _keysUp.clear();
    _mouseDown = _mouseUp = 0;
    _mouseWheel = 0;
    _mouseWheelX = 0;
    _inputString.clear();

    // Ended touches must go before the loop below creates new ones. A tap down and up within one
    // frame reads Began, turns Ended here, and is removed by the following EndFrame(), so each
    // phase is visible for a frame.
    std::erase_if(_touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (auto& t : _touches) {
        TouchExtra& extra = Extra(t.fingerId);
        if (extra.endPending)
            t.phase = extra.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
        else
            t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
        extra = TouchExtra{t.fingerId};
    }
    // Comes last, so that only fingers whose touch is gone lose their entry.
    std::erase_if(_extras, [this](const TouchExtra& e) { return FindTouch(e.fingerId) == nullptr; });
}

}  // namespace engine
