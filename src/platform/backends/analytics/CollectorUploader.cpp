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

constexpr auto kLongestWait = std::chrono::minutes(5);

}  // namespace

CollectorUploader::CollectorUploader(CollectorOutbox& outbox, std::string url, std::size_t batchSize,
                                     std::chrono::milliseconds flushInterval)
    : _outbox(outbox),
      _url(std::move(url)),
      _batchSize(std::max<std::size_t>(1, batchSize)),
      _flushInterval(flushInterval) {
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
    std::chrono::milliseconds wait = _flushInterval;
    for (;;) {
        {
            std::unique_lock lock(_mutex);
            _wake.wait_for(lock, wait, [this] { return _stopping.load() || _batchReady; });
            if (_stopping) return;
            _batchReady = false;
        }
        auto batch = _outbox.Peek(_batchSize);
        if (batch.empty()) {
            wait = _flushInterval;
            continue;
        }
        std::string body;
        for (const auto& line : batch) body.append(line).push_back('\n');
        if (Post(body)) {
            _outbox.Remove(batch.size());
            // More than a batch waiting: send the next one at once.
            wait = _outbox.Size() >= _batchSize ? std::chrono::milliseconds(0) : _flushInterval;
        } else {
            wait = std::min<std::chrono::milliseconds>(std::max(wait * 2, _flushInterval), kLongestWait);
        }
    }
}

bool CollectorUploader::Post(const std::string& body) {
    CURL* curl = curl_easy_init();
    if (!curl) return false;
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/x-ndjson");
    curl_easy_setopt(curl, CURLOPT_URL, _url.c_str());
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
    // The URL may carry a key; it is never logged.
    if (!delivered)
        services::Log::Error("analytics collector: delivery failed (" +
                             std::string(curl_easy_strerror(result)) + ", HTTP " + std::to_string(status) +
                             ")");
    return delivered;
}

}  // namespace backends
