// The player adapter as the seek bar sees it. The operations keep this order.
// Main thread only.
#pragma once

#include <functional>

class ISeekBarListener {
public:
    using Callback = std::function<void()>;
    using TimeChanged = std::function<void(float)>;

    virtual ~ISeekBarListener() = default;
    // Jumps to the fraction `pct` (0..1) of the video's length.
    virtual void Seek(float pct) = 0;
    virtual void SetNormalizedFrameTime(TimeChanged timeChanged) = 0;
    virtual void SetSeekCompleted(Callback seekCompleted) = 0;
};
