/*
 * Runs jobs one at a time, in posting order, on a thread that the first accepted Post starts.
 * _mutex guards the queue, the stop flag and the deadline; Run gives it up while it waits and
 * while a job executes, so a job may itself call Post.
 */
#include "analytics/AnalyticsWorker.h"

AnalyticsWorker::AnalyticsWorker(std::size_t capacity, std::chrono::milliseconds grace)
    : _capacity(capacity), _grace(grace) {}

AnalyticsWorker::~AnalyticsWorker() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
        _deadline = std::chrono::steady_clock::now() + _grace;
    }
    _wake.notify_all();
    if (_thread.joinable()) _thread.join();
}

bool AnalyticsWorker::Post(Job job) {
    {
        std::lock_guard lock(_mutex);
        if (_stopping || _jobs.size() >= _capacity) return false;
        _jobs.push_back(std::move(job));
        // Started under the lock, so two first posts at once cannot both start a thread.
        if (!_thread.joinable()) _thread = std::thread([this] { Run(); });
    }
    _wake.notify_one();
    return true;
}

void AnalyticsWorker::Run() {
    std::unique_lock lock(_mutex);
    for (;;) {
        _wake.wait(lock, [this] { return _stopping || !_jobs.empty(); });
        // The deadline is checked only between jobs. With five queued jobs of 300 ms and a grace
        // of 1000 ms, those starting at 0, 300, 600 and 900 ms finish and the fifth is dropped, so
        // the join takes about 1200 ms.
        if (_jobs.empty() || (_stopping && std::chrono::steady_clock::now() >= _deadline)) break;
        Job job = std::move(_jobs.front());
        _jobs.pop_front();
        lock.unlock();
        job();
        job = nullptr;  // captured state goes before the lock is taken again
        lock.lock();
    }
    _jobs.clear();
}
