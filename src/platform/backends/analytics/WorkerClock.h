// The time a worker thread waits by. The app uses the steady clock; a test moves a
// simulated one on by hand, so that a wait of seconds takes none and a back-off can be
// read exactly. Safe from any thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace backends {

class WorkerClock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~WorkerClock() = default;
    virtual TimePoint Now() const = 0;
    // Blocks on `wake`, whose mutex `lock` holds, until `ready()` or `deadline`; returns ready().
    virtual bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& wake,
                           TimePoint deadline, const std::function<bool()>& ready) = 0;
};

class SteadyWorkerClock final : public WorkerClock {
public:
    TimePoint Now() const override { return std::chrono::steady_clock::now(); }
    bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& wake, TimePoint deadline,
                   const std::function<bool()>& ready) override {
        return wake.wait_until(lock, deadline, ready);
    }
};

}  // namespace backends
