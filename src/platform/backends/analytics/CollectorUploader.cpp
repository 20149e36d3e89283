#include "platform/backends/analytics/CollectorUploader.h"

#include <curl/curl.h>

#include <algorithm>

#include "platform/services/Log.h"

namespace backends {

namespace {

size_t DiscardBody(char*, size_t size, size_t count, void*) { return size * count; }

int AbortWhenStopping(void* stopping, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<std::atomic<bool>*>(stopping)->load() ? 1 : 0;
}

// Short enough that delivery resumes within seconds of the collector coming back.
constexpr std::chrono::milliseconds FIRST_RETRY{1000};
constexpr std::chrono::milliseconds LONGEST_RETRY{5000};

}  // namespace

CollectorUploader::CollectorUploader(CollectorOutbox& outbox, CollectorTarget target, std::size_t batchSize,
                                     std::chrono::milliseconds flushInterval, WorkerClock& clock)
    : _outbox(outbox),
      _target(std::move(target)),
      _batchSize(std::max<std::size_t>(1, batchSize)),
      _flushInterval(flushInterval),
      _clock(clock) {
    _thread = std::thread([this] { Run(); });
}

CollectorUploader::~CollectorUploader() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    _thread.join();
}

void CollectorUploader::Notify(std::size_t waiting) {
    if (waiting < _batchSize) return;
    {
        std::lock_guard lock(_mutex);
        _batchReady = true;
    }
    _wake.notify_all();
}

void CollectorUploader::Run() {
    WorkerClock::TimePoint nextTry = _clock.Now() + _flushInterval;
    std::chrono::milliseconds retry = FIRST_RETRY;
    bool failing = false;
    for (;;) {
        {
            std::unique_lock lock(_mutex);
            _clock.WaitUntil(lock, _wake, nextTry,
                             [&] { return _stopping.load() || (_batchReady && !failing); });
            if (_stopping) return;
            _batchReady = false;
        }
        const CollectorOutbox::Batch batch = _outbox.Peek(_batchSize);
        if (batch.lines.empty()) {
            failing = false;
            nextTry = _clock.Now() + _flushInterval;
            continue;
        }
        if (Post(Body(batch.lines))) {
            _outbox.Remove(batch);
            failing = false;
            retry = FIRST_RETRY;
            // More than a batch waiting: send the next one at once.
            nextTry =
                _clock.Now() + (_outbox.Size() >= _batchSize ? std::chrono::milliseconds(0) : _flushInterval);
        } else {
            failing = true;
            nextTry = _clock.Now() + std::min(retry, _flushInterval);
            retry = std::min(retry * 2, LONGEST_RETRY);
        }
    }
}

std::string CollectorUploader::Body(const std::vector<std::string>& lines) const {
    if (_target.format == CollectorFormat::Otlp) return OtlpLogsBody(lines, _target.service);
    std::string body;
    for (const auto& line : lines) body.append(line).push_back('\n');
    return body;
}

bool CollectorUploader::Post(const std::string& body) {
    CURL* curl = curl_easy_init();
    if (!curl) return false;
    curl_slist* headers = curl_slist_append(nullptr, _target.format == CollectorFormat::Otlp
                                                         ? "Content-Type: application/json"
                                                         : "Content-Type: application/x-ndjson");
    curl_easy_setopt(curl, CURLOPT_URL, _target.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 10L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, DiscardBody);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, AbortWhenStopping);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &_stopping);
    CURLcode result = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    bool delivered = result == CURLE_OK && status >= 200 && status < 300;
    if (!delivered)
        services::Log::Error("analytics collector: delivery failed (" +
                             std::string(curl_easy_strerror(result)) + ", HTTP " + std::to_string(status) +
                             ")");
    return delivered;
}

}  // namespace backends
