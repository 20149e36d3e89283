// The system's UTC date and time.
#pragma once

#include "platform/services/DateClock.h"

namespace backends {

class SystemDateClock : public services::IDateClock {
public:
    DateTime UtcNow() const override { return std::chrono::system_clock::now(); }
};

}  // namespace backends
