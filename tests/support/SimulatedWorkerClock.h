// A worker clock that stands still until the test moves it. A worker's wait ends only when
// it is woken or Advance() passes its deadline, and the test can see when a worker waits
// with nothing to do and until when: a back-off is read as the deadline it set.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/backends/analytics/WorkerClock.h"

namespace support {

class SimulatedWorkerClock final : public backends::WorkerClock {
public:
    TimePoint Now() const override;
    bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& wake, TimePoint deadline,
                   const std::function<bool()>& ready) override;

    // Moves time on and wakes every worker waiting, so that each sees the new time.
    void Advance(std::chrono::milliseconds by);
    // Waits for real (up to a generous bound) until a worker waits with nothing ready, and
    // says how far ahead of now its deadline lies; empty when none came to rest.
    std::optional<std::chrono::milliseconds> Idle();

private:
    struct Waiter {
        std::mutex* mutex;
        std::condition_variable* wake;
        TimePoint deadline;
        const std::function<bool()>* ready;
    };

    mutable std::mutex _mutex;
    TimePoint _now{};
    std::vector<Waiter> _waiters;
};

}  // namespace support
