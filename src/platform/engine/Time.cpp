#include "platform/engine/Time.h"

#include <algorithm>

namespace engine {

void Time::BeginFrame() {
    const double now = _clock.AdvanceFrame();
    const double unscaled = std::max(0.0, now - _unscaledTime);
    _unscaledTime = now;
    _unscaledDeltaTime = static_cast<float>(unscaled);
    _deltaTime = std::min(_unscaledDeltaTime, maximumDeltaTime) * std::max(timeScale, 0.0f);
    _time += _deltaTime;
    ++_frameCount;
}

}  // namespace engine
