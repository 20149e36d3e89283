// Frame time: scaled game time, unscaled real time and the frame deltas, read from an
// IClock once at the start of every frame. Main thread only.
#pragma once

#include <cstdint>

#include "platform/engine/Clock.h"

namespace engine {

class Time {
public:
    explicit Time(IClock& clock) : _clock(clock) {}

    // Game seconds at the start of this frame; advances by deltaTime().
    double time() const { return _time; }
    // Real seconds at the start of this frame, unaffected by timeScale.
    double unscaledTime() const { return _unscaledTime; }
    // Real seconds since start-up, read from the clock now.
    double realtimeSinceStartup() const { return _clock.Now(); }
    float deltaTime() const { return _deltaTime; }
    float unscaledDeltaTime() const { return _unscaledDeltaTime; }
    int64_t frameCount() const { return _frameCount; }

    // Multiplies game time; 0 pauses it (real-time waits keep running).
    float timeScale = 1.0f;
    // A frame longer than this (a stall, a debugger) counts as this long in game time.
    float maximumDeltaTime = 1.0f / 3.0f;

    IClock& clock() const { return _clock; }

    // The frame loop slept on purpose until the coming frame: its deltas count at most
    // `frameSeconds`, so that what moves or measures by frame deltas does not leap after
    // a rest, while time() still catches up with the clock and timers stay on time.
    void AfterIdle(float frameSeconds) { _idleFrameSeconds = frameSeconds; }

    // Starts a new frame. Called by World::RunFrame only.
    void BeginFrame();

private:
    IClock& _clock;
    double _time = 0;
    double _unscaledTime = 0;
    float _deltaTime = 0;
    float _unscaledDeltaTime = 0;
    int64_t _frameCount = 0;
    float _idleFrameSeconds = 0;  // 0: the last gap was not a rest
};

}  // namespace engine
