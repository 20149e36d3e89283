// Forwards the outbox to an HTTP collector on its own thread: a POST of up to one batch
// when a batch is full or the flush interval passed, as JSON lines (application/x-ndjson)
// or as OTLP/HTTP JSON logs (see OtlpLogs.h). A 2xx answer removes the batch; anything
// else keeps it, and the next try waits: one second, then two, four, then every five
// seconds (never longer than the flush interval), however many events arrive meanwhile.
// A batch the collector received without acknowledging it is sent again; each line's id
// lets the collector drop the copy. Destruction aborts a transfer in flight and joins.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "platform/backends/analytics/AnalyticsConfig.h"
#include "platform/backends/analytics/CollectorOutbox.h"
#include "platform/backends/analytics/OtlpLogs.h"
#include "platform/backends/analytics/WorkerClock.h"

namespace backends {

struct CollectorTarget {
    // The URL may carry a key: it is never logged.
    std::string url;
    CollectorFormat format = CollectorFormat::JsonLines;
    // Names the sender in OTLP resources.
    OtlpService service;
};

class CollectorUploader {
public:
    // Waits by `clock`, which outlives the uploader.
    CollectorUploader(CollectorOutbox& outbox, CollectorTarget target, std::size_t batchSize,
                      std::chrono::milliseconds flushInterval, WorkerClock& clock);
    ~CollectorUploader();
    CollectorUploader(const CollectorUploader&) = delete;
    CollectorUploader& operator=(const CollectorUploader&) = delete;

    // Called after each Push: wakes the thread when a batch is full, unless it is waiting
    // to try again after a failure.
    void Notify(std::size_t waiting);

private:
    void Run();
    std::string Body(const std::vector<std::string>& lines) const;
    bool Post(const std::string& body);

    CollectorOutbox& _outbox;
    const CollectorTarget _target;
    const std::size_t _batchSize;
    const std::chrono::milliseconds _flushInterval;
    WorkerClock& _clock;
    std::mutex _mutex;
    std::condition_variable _wake;
    bool _batchReady = false;
    std::atomic<bool> _stopping{false};
    std::thread _thread;
};

}  // namespace backends
