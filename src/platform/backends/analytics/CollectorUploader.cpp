/*
 * Sends the outbox's lines to the collector from a thread of its own, one batch per HTTP POST.
 * Run() sleeps until the flush time or until Notify() announces a full batch, peeks a batch, posts
 * it and removes it only when Post() says that it needs no retry. A failed batch therefore stays
 * at the head of the outbox and is tried again after a growing pause. The outbox and the clock are
 * held by reference and must outlive the uploader, whose destructor stops and joins the thread.
 */
#include "platform/backends/analytics/CollectorUploader.h"

#include <curl/curl.h>

#include <algorithm>
#include <ctime>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/services/Log.h"

namespace backends {

namespace {

// What a collector says back is read up to this much; the rest is let go.
constexpr std::size_t MAX_ANSWER_BYTES = 64 * 1024;

// What the two curl callbacks collect from one answer; it lives on the stack of Post() for the
// length of the transfer.
struct Received {
    std::string body;
    std::string retryAfter;
};

// Returns the full size even when part is discarded, because curl treats any other count as a
// write error and fails the transfer. The subtraction cannot wrap, since the body never grows past
// the limit.
size_t KeepBody(char* data, size_t size, size_t count, void* received) {
    std::string& body = static_cast<Received*>(received)->body;
    body.append(data, std::min(size * count, MAX_ANSWER_BYTES - body.size()));
    return size * count;
}

// Curl calls this once per header line. Names are compared in lower case because HTTP header names
// ignore case.
size_t KeepRetryAfter(char* data, size_t size, size_t count, void* received) {
    const std::string line(data, size * count);
    constexpr std::string_view NAME = "retry-after:";
    if (line.size() > NAME.size() && line.size() < 200 &&
        std::equal(NAME.begin(), NAME.end(), line.begin(),
                   [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); })) {
        const size_t from = line.find_first_not_of(" \t", NAME.size());
        // For a header with a blank value this finds the colon, which lies before `from`, so
        // nothing is stored.
        const size_t to = line.find_last_not_of(" \t\r\n");
        if (from != std::string::npos && to >= from)
            static_cast<Received*>(received)->retryAfter = line.substr(from, to - from + 1);
    }
    return size * count;
}

// A Retry-After value: whole seconds or an HTTP date. Nullopt when it is neither.
std::optional<std::chrono::seconds> RetryAfter(const std::string& value) {
    if (value.empty()) return std::nullopt;
    if (value.find_first_not_of("0123456789") == std::string::npos) {
        // More than nine digits is far beyond the longest interval, and stopping here keeps stoll
        // from throwing on a number too large for it.
        if (value.size() > 9) return MAX_FLUSH_INTERVAL;
        return std::chrono::seconds(std::stoll(value));
    }
    const time_t at = curl_getdate(value.c_str(), nullptr);
    if (at == -1) return std::nullopt;
    // A date already past gives 0, not a negative wait.
    return std::chrono::seconds(std::max<long long>(0, at - std::time(nullptr)));
}

// A collector's words for a log line: what a line cannot hold (line breaks, control
// characters) blanked, and shortened.
std::string ForLog(std::string text) {
    // Cut before the blanking, so at most 300 characters of the answer plus the dots reach the
    // log.
    if (text.size() > 300) text = text.substr(0, 300) + "...";
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    return text.empty() ? "no message" : text;
}

// The collector's message: an OTLP status's "message", else the body as it came.
std::string CollectorMessage(const std::string& body) {
    // A body that is not JSON parses to a discarded value without an exception and falls through
    // to the plain text.
    const nlohmann::json status = nlohmann::json::parse(body, nullptr, false);
    if (status.is_object() && status.contains("message") && status["message"].is_string())
        return ForLog(status["message"].get<std::string>());
    return ForLog(body);
}

// A 2xx answer of an OTLP collector may say it rejected part of the batch.
void LogPartialSuccess(const std::string& body, std::size_t lines) {
    const nlohmann::json answer = nlohmann::json::parse(body, nullptr, false);
    if (!answer.is_object() || !answer.contains("partialSuccess") || !answer["partialSuccess"].is_object())
        return;
    const nlohmann::json& partial = answer["partialSuccess"];
    long long rejected = 0;
    if (const auto it = partial.find("rejectedLogRecords"); it != partial.end()) {
        // int64 comes as a decimal string in OTLP JSON; a plain number is taken too.
        if (it->is_number_integer()) rejected = it->get<long long>();
        // Text that does not start with a number gives 0, which counts as nothing rejected.
        if (it->is_string()) rejected = std::strtoll(it->get_ref<const std::string&>().c_str(), nullptr, 10);
    }
    const bool said = partial.contains("errorMessage") && partial["errorMessage"].is_string();
    const std::string message = ForLog(said ? partial["errorMessage"].get<std::string>() : "");
    if (rejected > 0) {
        services::Log::Error("analytics collector: rejected " + std::to_string(rejected) + " of " +
                             std::to_string(lines) + " log records (" + message + ")");
    } else if (said) {
        // A message without rejected records is only a remark from the collector, so it is not
        // logged as an error.
        services::Log::Info("analytics collector: " + message);
    }
}

// These statuses speak of a passing overload or outage. Any other status outside 2xx makes Post()
// give the batch up, so that one refused batch cannot block those behind it.
bool Retryable(long status) { return status == 429 || status == 502 || status == 503 || status == 504; }

// A nonzero result makes curl abort the transfer, so the destructor need not wait for the
// request's full timeout.
int AbortWhenStopping(void* stopping, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<std::atomic<bool>*>(stopping)->load() ? 1 : 0;
}

// Short enough that delivery resumes within seconds of the collector coming back.
constexpr std::chrono::milliseconds FIRST_RETRY{1000};
// Successive failures wait 1, 2, 4, 5 and then 5 seconds again, unless the flush interval is
// shorter or the collector asks for longer.
constexpr std::chrono::milliseconds LONGEST_RETRY{5000};

}  // namespace

CollectorUploader::CollectorUploader(CollectorOutbox& outbox, CollectorTarget target, std::size_t batchSize,
                                     std::chrono::milliseconds flushInterval, WorkerClock& clock)
    : _outbox(outbox),
      _target(std::move(target)),
      _batchSize(std::max<std::size_t>(1, batchSize)),
      _flushInterval(flushInterval),
      _clock(clock) {
    // Started in the body, once the initialisers above have set what Run() reads.
    _thread = std::thread([this] { Run(); });
}

CollectorUploader::~CollectorUploader() {
    {
        // The flag is atomic for the curl callback, but it is still set under the mutex: otherwise
        // the worker could test it, miss the notification and then sleep until its next try.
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
    // While true, a newly announced batch does not end the wait, so steady pushes cannot cut the
    // retry pause short.
    bool failing = false;
    for (;;) {
        {
            std::unique_lock lock(_mutex);
            _clock.WaitUntil(lock, _wake, nextTry,
                             [&] { return _stopping.load() || (_batchReady && !failing); });
            // Leaves without a last flush; what is still waiting stays in the outbox.
            if (_stopping) return;
            _batchReady = false;
        }
        // A batch announced while the one before it was on its way counted that one's lines
        // too: short of a whole batch, the rest waits for its time.
        if (_clock.Now() < nextTry && _outbox.Size() < _batchSize) continue;
        // Once nextTry has come, a batch of any size goes, even a single line.
        const CollectorOutbox::Batch batch = _outbox.Peek(_batchSize);
        if (batch.lines.empty()) {
            failing = false;
            nextTry = _clock.Now() + _flushInterval;
            continue;
        }
        const Answer answer = Post(Body(batch.lines), batch.lines.size());
        // No retry means delivered or refused for good; both take the batch out of the outbox.
        if (!answer.retry) {
            _outbox.Remove(batch);
            failing = false;
            retry = FIRST_RETRY;
            // More than a batch waiting: send the next one at once.
            nextTry =
                _clock.Now() + (_outbox.Size() >= _batchSize ? std::chrono::milliseconds(0) : _flushInterval);
        } else {
            failing = true;
            // With retry at 4 s, a flush interval of 30 s and a Retry-After of 120 s, the pause is
            // max(min(4, 30), 120) = 120 s. Without that header it is 4 s.
            nextTry = _clock.Now() +
                      std::max<std::chrono::milliseconds>(std::min(retry, _flushInterval), answer.retryAfter);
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

CollectorUploader::Answer CollectorUploader::Post(const std::string& body, std::size_t lines) {
    CURL* curl = curl_easy_init();
    // Without a curl handle nothing was sent, so the batch is kept for another try.
    if (!curl) return {true};
    curl_slist* headers = curl_slist_append(nullptr, _target.format == CollectorFormat::Otlp
                                                         ? "Content-Type: application/json"
                                                         : "Content-Type: application/x-ndjson");
    Received received;
    curl_easy_setopt(curl, CURLOPT_URL, _target.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps curl from using signals for its timeouts, which would not be sound in a process with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // Curl keeps this pointer without copying the data, so `body` must stay unchanged until the
    // transfer is over. The size is given separately below, so curl does not look for a
    // terminating zero.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 10L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, KeepBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &received);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, KeepRetryAfter);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &received);
    // Curl calls the progress function only when this is switched off.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, AbortWhenStopping);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &_stopping);
    CURLcode result = curl_easy_perform(curl);
    long status = 0;
    // Stays 0 when no answer came, as with a refused connection.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // Curl does not copy the header list either, so it is freed only after the transfer.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    if (result == CURLE_OK && status >= 200 && status < 300) {
        if (_target.format == CollectorFormat::Otlp) LogPartialSuccess(received.body, lines);
        return {false};
    }
    // Redirects also end here, since curl does not follow them unless told to.
    if (result == CURLE_OK && !Retryable(status)) {
        services::Log::Error("analytics collector: dropped a batch of " + std::to_string(lines) +
                             " events it refused (HTTP " + std::to_string(status) + ": " +
                             CollectorMessage(received.body) + ")");
        return {false};
    }
    services::Log::Error("analytics collector: delivery failed (" + std::string(curl_easy_strerror(result)) +
                         ", HTTP " + std::to_string(status) + ")");
    // A missing or unreadable value counts as 0, which leaves the pause to Run(); a date far ahead
    // is cut to one day.
    const std::chrono::seconds wait =
        std::min(RetryAfter(received.retryAfter).value_or(std::chrono::seconds(0)), MAX_FLUSH_INTERVAL);
    return {true, wait};
}

}  // namespace backends
