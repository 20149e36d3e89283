// Forwards the outbox to an HTTP collector on its own thread: a POST of up to one batch
// when a batch is full or the flush interval passed, as JSON lines (application/x-ndjson)
// or as OTLP/HTTP JSON logs (see OtlpLogs.h). Answers are taken as OTLP/HTTP asks:
//  - 2xx removes the batch; a partial success logs how many records the collector
//    rejected, once, since sending them again would not change its mind;
//  - 429, 502, 503 and 504, and no answer at all, keep the batch for another try, which
//    waits one second, then two, four, then every five seconds (never longer than the
//    flush interval), or as long as the answer's Retry-After asks if that is longer (up to
//    MAX_FLUSH_INTERVAL), however many events arrive meanwhile;
//  - any other status drops the batch with one log line of its size and the collector's
//    message: the same batch would be refused again, and the lines behind it must not wait.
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
    struct Answer {
        bool retry = false;                       // else the batch is done with
        std::chrono::milliseconds retryAfter{0};  // the collector's Retry-After, 0 without one
    };
    std::string Body(const std::vector<std::string>& lines) const;
    Answer Post(const std::string& body, std::size_t lines);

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
