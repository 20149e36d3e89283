/*
 * Reads seconds from the steady clock, which changes to the system time do not affect.
 */
#include "platform/engine/Clock.h"

namespace engine {

double RealClock::Now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - _start).count();
}

}  // namespace engine
