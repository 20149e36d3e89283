// One background thread that runs queued jobs in order. The queue is bounded: a job
// posted while it is full, or after shutdown began, is refused. Destruction lets the
// thread finish the queue within a grace period, drops whatever is left, and joins.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class AnalyticsWorker {
public:
    using Job = std::function<void()>;

    explicit AnalyticsWorker(std::size_t capacity = 512,
                             std::chrono::milliseconds grace = std::chrono::milliseconds(1000));
    ~AnalyticsWorker();
    AnalyticsWorker(const AnalyticsWorker&) = delete;
    AnalyticsWorker& operator=(const AnalyticsWorker&) = delete;

    // Safe from any thread. The thread starts with the first job.
    bool Post(Job job);

private:
    void Run();

    const std::size_t _capacity;
    const std::chrono::milliseconds _grace;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<Job> _jobs;
    bool _stopping = false;
    std::chrono::steady_clock::time_point _deadline;
    std::thread _thread;
};
