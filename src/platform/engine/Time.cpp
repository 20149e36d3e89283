#include "platform/engine/Time.h"

#include <algorithm>

namespace engine {

void Time::BeginFrame() {
    const double now = _clock.AdvanceFrame();
    const double unscaled = std::max(0.0, now - _unscaledTime);
    _unscaledTime = now;
    // Summed in double: float steps of 1/60 drift visibly within minutes.
    const double scaled = std::min(unscaled, double(maximumDeltaTime)) * std::max(double(timeScale), 0.0);
    _unscaledDeltaTime = static_cast<float>(unscaled);
    _deltaTime = static_cast<float>(scaled);
    _time += scaled;
    ++_frameCount;
}

}  // namespace engine
