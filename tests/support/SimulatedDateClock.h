// A date clock that reads the UTC time a test keeps in a variable and moves itself.
#pragma once

#include <chrono>

#include "platform/services/DateClock.h"

namespace support {

class SimulatedDateClock : public services::IDateClock {
public:
    explicit SimulatedDateClock(const std::chrono::sys_seconds& now) : _now(now) {}
    DateTime UtcNow() const override { return DateTime(_now); }

private:
    const std::chrono::sys_seconds& _now;
};

}  // namespace support
