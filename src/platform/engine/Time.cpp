/*
 * Advances game and real time once per frame and derives the float deltas from the same step.
 */
#include "platform/engine/Time.h"

#include <algorithm>

namespace engine {

void Time::BeginFrame() {
    const double now = _clock.AdvanceFrame();
    const double unscaled = std::max(0.0, now - _unscaledTime);
    _unscaledTime = now;
    // Summed in double: float steps of 1/60 drift visibly within minutes.
    const double scale = std::max(double(timeScale), 0.0);
    // Capped before scaling: with the default limit, a 2 s stall at scale 0.5 adds about 0.167 s.
    const double scaled = std::min(unscaled, double(maximumDeltaTime)) * scale;
    _time += scaled;
    if (_idleFrameSeconds > 0) {
        const double step = std::min(unscaled, double(_idleFrameSeconds));
        // Holds for one frame only; the next gap counts in full again.
        _idleFrameSeconds = 0;
        _unscaledDeltaTime = static_cast<float>(step);
        _deltaTime = static_cast<float>(std::min(step, double(maximumDeltaTime)) * scale);
    } else {
        _unscaledDeltaTime = static_cast<float>(unscaled);
        _deltaTime = static_cast<float>(scaled);
    }
    ++_frameCount;
}

}  // namespace engine
