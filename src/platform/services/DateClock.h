// The calendar date and time the app counts days, screen time and clicks from: the
// system's in the app, a settable one in tests and scripted runs. Main thread only.
#pragma once

#include <chrono>

namespace services {

class IDateClock {
public:
    using DateTime = std::chrono::system_clock::time_point;

    virtual ~IDateClock() = default;

    virtual DateTime UtcNow() const = 0;
};

}  // namespace services
