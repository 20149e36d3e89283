#include "support/SimulatedWorkerClock.h"

#include <algorithm>
#include <thread>

namespace support {

using namespace std::chrono_literals;

SimulatedWorkerClock::TimePoint SimulatedWorkerClock::Now() const {
    std::lock_guard lock(_mutex);
    return _now;
}

bool SimulatedWorkerClock::WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& wake,
                                     TimePoint deadline, const std::function<bool()>& ready) {
    {
        std::lock_guard guard(_mutex);
        _waiters.push_back({lock.mutex(), &wake, deadline, &ready});
    }
    wake.wait(lock, [&] { return ready() || Now() >= deadline; });
    std::lock_guard guard(_mutex);
    std::erase_if(_waiters, [&](const Waiter& waiter) { return waiter.wake == &wake; });
    return ready();
}

void SimulatedWorkerClock::Advance(std::chrono::milliseconds by) {
    std::vector<Waiter> waiters;
    {
        std::lock_guard lock(_mutex);
        _now += by;
        waiters = _waiters;
    }
    // Taking a worker's mutex once means it is either still to read the time or already
    // waiting for this wake-up, never between the two.
    for (const Waiter& waiter : waiters) {
        { std::lock_guard workerLock(*waiter.mutex); }
        waiter.wake->notify_all();
    }
}

std::optional<std::chrono::milliseconds> SimulatedWorkerClock::Idle() {
    const auto giveUp = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < giveUp) {
        std::vector<Waiter> waiters;
        {
            std::lock_guard lock(_mutex);
            waiters = _waiters;
        }
        for (const Waiter& waiter : waiters) {
            // With the worker's mutex held it is blocked in its wait, or not waiting at all.
            std::lock_guard workerLock(*waiter.mutex);
            std::lock_guard lock(_mutex);
            const bool stillWaiting = std::ranges::any_of(_waiters, [&](const Waiter& w) {
                return w.wake == waiter.wake && w.deadline == waiter.deadline;
            });
            if (stillWaiting && _now < waiter.deadline && !(*waiter.ready)())
                return std::chrono::duration_cast<std::chrono::milliseconds>(waiter.deadline - _now);
        }
        std::this_thread::sleep_for(1ms);
    }
    return std::nullopt;
}

}  // namespace support
