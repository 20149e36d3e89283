// The input state of one frame: keys that went down or up, touches with their phase and
// tap count, the primary pointer (mouse) and typed text. The window backend (or the
// script driver) feeds events between frames; World::RunFrame ends the frame, which
// clears the per-frame edges. A mouse press with button 0 also appears as a touch with
// fingerId MOUSE_FINGER_ID, so app logic can read one stream of touches.
// Main thread only.
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "platform/engine/Key.h"
#include "platform/engine/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;  // reference-canvas pixels
    Vec2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
};

class Input {
public:
    static constexpr int MOUSE_FINGER_ID = -1;
    // Taps closer than this in time and distance count up the tap count.
    static constexpr double MULTI_TAP_SECONDS = 0.3;
    static constexpr float MULTI_TAP_DISTANCE = 40.0f;

    // Queries, valid during a frame.
    bool GetKeyDown(Key key) const { return _keysDown.contains(key); }
    bool GetKeyUp(Key key) const { return _keysUp.contains(key); }
    bool GetKey(Key key) const { return _keysHeld.contains(key); }

    int touchCount() const { return static_cast<int>(_touches.size()); }
    const Touch& GetTouch(int index) const { return _touches.at(static_cast<size_t>(index)); }
    const std::vector<Touch>& touches() const { return _touches; }

    bool mousePresent() const { return _mousePresent; }
    bool GetMouseButtonDown(int button) const { return Bit(_mouseDown, button); }
    bool GetMouseButtonUp(int button) const { return Bit(_mouseUp, button); }
    bool GetMouseButton(int button) const { return Bit(_mouseHeld, button); }
    Vec2 mousePosition() const { return _mousePosition; }
    // Wheel steps this frame; positive scrolls the content up (away from the user).
    float mouseWheel() const { return _mouseWheel; }
    // Sideways wheel or touchpad steps this frame; positive scrolls toward the right.
    float mouseWheelX() const { return _mouseWheelX; }
    // Text typed this frame (UTF-8).
    const std::string& inputString() const { return _inputString; }

    // Feeding, between frames.
    void KeyDown(Key key);
    void KeyUp(Key key);
    void TouchDown(int fingerId, Vec2 position);
    void TouchMove(int fingerId, Vec2 position);
    void TouchUp(int fingerId, Vec2 position);
    void TouchCancel(int fingerId);
    void MouseMove(Vec2 position);
    void MouseButtonDown(int button, Vec2 position);
    void MouseButtonUp(int button, Vec2 position);
    void MouseWheel(float steps) { _mouseWheel += steps; }
    void MouseWheelX(float steps) { _mouseWheelX += steps; }
    void TextInput(const std::string& utf8) { _inputString += utf8; }
    void SetMousePresent(bool present) { _mousePresent = present; }
    // Lifts every held key, button and touch (focus lost).
    void ReleaseAll();

    // Ends a frame: clears edges, retires ended touches, settles the rest. `now` is real
    // seconds, used for tap counting.
    void EndFrame(double now);

private:
    static bool Bit(unsigned mask, int button) { return button >= 0 && button < 8 && (mask >> button) & 1u; }
    Touch* FindTouch(int fingerId);

    struct TouchExtra {
        int fingerId;
        bool endPending = false;  // lifted in the frame it began
        bool canceled = false;
    };
    TouchExtra& Extra(int fingerId);

    std::unordered_set<Key> _keysDown, _keysUp, _keysHeld;
    std::vector<Touch> _touches;
    std::vector<TouchExtra> _extras;
    unsigned _mouseDown = 0, _mouseUp = 0, _mouseHeld = 0;
    bool _mousePresent = false;
    Vec2 _mousePosition;
    float _mouseWheel = 0;
    float _mouseWheelX = 0;
    std::string _inputString;

    double _now = 0;
    double _lastTapTime = -1;
    Vec2 _lastTapPosition;
    int _lastTapCount = 0;
};

}  // namespace engine
