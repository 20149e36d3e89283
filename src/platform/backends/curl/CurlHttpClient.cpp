/*
 * Runs the transfers on one worker thread that owns the multi handle, while callers only queue
 * requests and set flags. Get puts a request in the shared pending list and wakes the worker,
 * whose loop takes the list, starts the transfers, drops aborted ones, drives libcurl, then
 * collects finished and stalled ones. Libcurl gives header lines and body pieces to callbacks that
 * pass them on to the request, and Finish on the request closes each path. The destructor sets
 * both stop flags, wakes the worker and joins it; the worker finishes whatever is left as aborted.
 */
#include "platform/backends/curl/CurlHttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cctype>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/backends/curl/CurlRequest.h"

namespace backends {

// What Get(), Abort() and the worker share. The multi handle lives as long as the
// worker; wakers check it under the lock so a request outliving its client wakes nobody.
struct CurlHttpClient::Shared {
    std::mutex mutex;
    CURLM* multi = nullptr;
    std::vector<std::shared_ptr<CurlRequest>> pending;
    bool stopping = false;
    // Same signal as stopping, but readable from OnData in the middle of curl_multi_perform
    // without taking the mutex.
    std::atomic<bool> stopFlag{false};
    CurlHttpClientOptions options;

    void Wake() {
        std::lock_guard lock(mutex);
        if (multi) curl_multi_wakeup(multi);
    }
};

namespace {

constexpr long BUFFER_BYTES = 256 * 1024;

std::once_flag globalInit;

struct Transfer {
    std::shared_ptr<CurlRequest> request;
    CURL* easy = nullptr;
    // A file:// read runs to its end inside one curl_multi_perform; this lets the
    // client's destructor cut it short.
    const std::atomic<bool>* stopping = nullptr;
    std::array<char, CURL_ERROR_SIZE> errorText{};
    // Header or body: any byte shows that the server is still there.
    std::chrono::steady_clock::time_point lastByte = std::chrono::steady_clock::now();
};

// A transfer that starts on https stays on it: a redirect to plain http would hand the
// rest of the transfer to anyone on the way.
bool StartsOnHttps(const std::string& url) {
    constexpr std::string_view scheme = "https:";
    // Only the URL's side is lowered, as scheme is lower case already: "HTTPS:" matches, while
    // "http:" is too short and "http:/" fails at its fifth character.
    return url.size() >= scheme.size() &&
           std::equal(scheme.begin(), scheme.end(), url.begin(),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    transfer->lastByte = std::chrono::steady_clock::now();
    transfer->request->OnHeaderLine(std::string_view(data, size * count));
    return size * count;
}

}  // namespace

class CurlHttpClient::Worker {
public:
    explicit Worker(std::shared_ptr<Shared> shared) : _shared(std::move(shared)) {}

    void Run() {
        std::vector<std::shared_ptr<CurlRequest>> incoming;
        for (;;) {
            {
                std::lock_guard lock(_shared->mutex);
                if (_shared->stopping) break;
                // incoming is empty at this point, so the swap empties pending, and no libcurl
                // call has to happen under the lock.
                incoming.swap(_shared->pending);
            }
            for (auto& request : incoming) Start(std::move(request));
            incoming.clear();
            // Runs after Start and before curl_multi_perform, so a request aborted while it was
            // queued is added and removed again without being driven.
            DropAborted();
            int running = 0;
            curl_multi_perform(_shared->multi, &running);
            CollectFinished();
            // Comes after CollectFinished, so a transfer that has completed is reported with its
            // own result rather than as stalled.
            DropStalled();
            // A wakeup sent before this call makes it return at once, so a Get or Abort that lands
            // during the round is not missed. The limit of 1000 ms also paces DropStalled: with
            // stallSeconds at 30, a silent transfer is cut after roughly 30 to 31 s.
            curl_multi_poll(_shared->multi, nullptr, 0, 1000, nullptr);
        }
        Shutdown();
    }

private:
    // Gathers what libcurl knows so far and lets the request decide. Returning a count other than
    // the one received makes libcurl stop with a write error; Finish later replaces that error
    // with the request's own reason if it has one.
    static size_t OnData(char* data, size_t size, size_t count, void* user) {
        auto* transfer = static_cast<Transfer*>(user);
        if (transfer->stopping->load(std::memory_order_relaxed)) return 0;
        transfer->lastByte = std::chrono::steady_clock::now();
        curl_off_t length = -1, onTheWire = 0;
        curl_easy_getinfo(transfer->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        curl_easy_getinfo(transfer->easy, CURLINFO_SIZE_DOWNLOAD_T, &onTheWire);
        CurlRequest::Progress progress{
            .length = length, .onTheWire = static_cast<uint64_t>(std::max<curl_off_t>(onTheWire, 0))};
        curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &progress.status);
        const size_t bytes = size * count;
        return transfer->request->OnData(data, bytes, progress) ? bytes : 0;
    }

    // Sets up an easy handle and adds it to the multi handle, which curl_multi_perform then
    // drives. Both failure paths call Finish, since a caller polling IsDone would otherwise wait
    // forever.
    void Start(std::shared_ptr<CurlRequest> request) {
        CURL* easy = curl_easy_init();
        if (!easy) {
            request->Finish("could not create a transfer", 0);
            return;
        }
        auto transfer = std::make_unique<Transfer>();
        transfer->request = std::move(request);
        transfer->easy = easy;
        transfer->stopping = &_shared->stopFlag;
        const auto& options = _shared->options;
        curl_easy_setopt(easy, CURLOPT_URL, transfer->request->url().c_str());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR,
                         StartsOnHttps(transfer->request->url()) ? "https" : "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, options.maxRedirects);
        // Decoded by libcurl, so a server's pre-compressed file arrives as what it holds.
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, options.connectTimeoutSeconds);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, BUFFER_BYTES);
        curl_easy_setopt(easy, CURLOPT_USERAGENT, "Rhymes");
        // 0 means no limit. This option can refuse a response by its announced size;
        // CurlRequest::OnData counts the decoded bytes itself, which catches a small compressed
        // body that unpacks beyond the limit.
        if (transfer->request->maxBodyBytes() != 0)
            curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                             static_cast<curl_off_t>(transfer->request->maxBodyBytes()));
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText.data());
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnData);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
        curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
        if (curl_multi_add_handle(_shared->multi, easy) != CURLM_OK) {
            transfer->request->Finish("could not start the transfer", 0);
            // Plain cleanup instead of Release, because the handle never joined the multi handle.
            curl_easy_cleanup(easy);
            return;
        }
        _transfers.emplace(easy, std::move(transfer));
    }

    void DropAborted() {
        for (auto it = _transfers.begin(); it != _transfers.end();) {
            if (it->second->request->abortRequested()) {
                // This copy keeps the request at hand for Finish, because erase destroys the
                // Transfer that held it.
                auto request = it->second->request;
                CURL* easy = it->first;
                it = _transfers.erase(it);
                Release(easy);
                request->Finish("aborted", 0);
            } else {
                ++it;
            }
        }
    }

    // A transfer fails only after stallSeconds without a single byte; libcurl's own speed
    // limit would also cut one that keeps moving below its average.
    void DropStalled() {
        // lastByte starts at the creation of the Transfer, so connecting and waiting for the first
        // header count towards the bound too.
        const auto now = std::chrono::steady_clock::now();
        const auto bound = std::chrono::seconds(_shared->options.stallSeconds);
        for (auto it = _transfers.begin(); it != _transfers.end();) {
            if (now - it->second->lastByte > bound) {
                auto request = it->second->request;
                CURL* easy = it->first;
                it = _transfers.erase(it);
                Release(easy);
                request->Finish(
                    "no byte received for " + std::to_string(_shared->options.stallSeconds) + " s", 0);
            } else {
                ++it;
            }
        }
    }

    void CollectFinished() {
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(_shared->multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            // Handle and result are copied now, because removing the handle in Release invalidates
            // message.
            CURL* easy = message->easy_handle;
            const CURLcode result = message->data.result;
            auto found = _transfers.find(easy);
            if (found == _transfers.end()) continue;
            std::unique_ptr<Transfer> transfer = std::move(found->second);
            _transfers.erase(found);
            long code = 0;
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
            std::string error;
            if (result != CURLE_OK)
                error = transfer->errorText[0] ? transfer->errorText.data() : curl_easy_strerror(result);
            Release(easy);
            transfer->request->Finish(std::move(error), code);
        }
    }

    void Release(CURL* easy) {
        curl_multi_remove_handle(_shared->multi, easy);
        curl_easy_cleanup(easy);
    }

    // Last act of the worker. Transfers still running and requests never started both end as
    // aborted, so whoever polls them sees IsDone turn true.
    void Shutdown() {
        for (auto& [easy, transfer] : _transfers) {
            Release(easy);
            transfer->request->Finish("aborted", 0);
        }
        _transfers.clear();
        std::vector<std::shared_ptr<CurlRequest>> pending;
        CURLM* multi = nullptr;
        {
            std::lock_guard lock(_shared->mutex);
            pending.swap(_shared->pending);
            multi = _shared->multi;
            // Cleared under the lock before the handle is freed, so a late Wake finds null rather
            // than a freed handle.
            _shared->multi = nullptr;
        }
        for (auto& request : pending) request->Finish("aborted", 0);
        curl_multi_cleanup(multi);
    }

    std::shared_ptr<Shared> _shared;
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> _transfers;
};

CurlHttpClient::CurlHttpClient(CurlHttpClientOptions options) : _shared(std::make_shared<Shared>()) {
    std::call_once(globalInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    _shared->options = options;
    _shared->multi = curl_multi_init();
    // Started last, because the worker uses options and multi at once. Its own copy of the pointer
    // keeps Shared alive while it runs.
    _thread = std::thread([shared = _shared] { Worker(shared).Run(); });
}

CurlHttpClient::~CurlHttpClient() {
    {
        std::lock_guard lock(_shared->mutex);
        _shared->stopping = true;
        _shared->stopFlag = true;
        curl_multi_wakeup(_shared->multi);
    }
    _thread.join();
}

std::shared_ptr<services::IHttpRequest> CurlHttpClient::Get(const std::string& url) { return Get(url, {}); }

std::shared_ptr<services::IHttpRequest> CurlHttpClient::Get(const std::string& url,
                                                            const services::HttpRequestOptions& options) {
    // Weak, because a queued request sits in Shared: a strong pointer in its wake function would
    // form a cycle, and a finished request held by a caller would keep Shared alive.
    std::weak_ptr<Shared> weak = _shared;
    auto request = std::make_shared<CurlRequest>(url, options, [weak] {
        if (auto shared = weak.lock()) shared->Wake();
    });
    {
        std::lock_guard lock(_shared->mutex);
        _shared->pending.push_back(request);
        curl_multi_wakeup(_shared->multi);
    }
    return request;
}

}  // namespace backends
