// Forwards the outbox to an HTTP collector on its own thread: a POST of up to one batch
// of JSON lines (application/x-ndjson) when a batch is full or the flush interval passed.
// A 2xx answer removes the batch; anything else keeps it and waits longer (up to five
// minutes) before the next try. Destruction aborts a transfer in flight and joins.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "platform/backends/analytics/CollectorOutbox.h"

namespace backends {

class CollectorUploader {
public:
    CollectorUploader(CollectorOutbox& outbox, std::string url, std::size_t batchSize,
                      std::chrono::milliseconds flushInterval);
    ~CollectorUploader();
    CollectorUploader(const CollectorUploader&) = delete;
    CollectorUploader& operator=(const CollectorUploader&) = delete;

    // Called after each Push: wakes the thread when a batch is full.
    void Notify(std::size_t waiting);

private:
    void Run();
    bool Post(const std::string& body);

    CollectorOutbox& _outbox;
    const std::string _url;
    const std::size_t _batchSize;
    const std::chrono::milliseconds _flushInterval;
    std::mutex _mutex;
    std::condition_variable _wake;
    bool _batchReady = false;
    std::atomic<bool> _stopping{false};
    std::thread _thread;
};

}  // namespace backends
