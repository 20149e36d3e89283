// The HTTP client over libcurl's multi interface. Every transfer runs on one worker
// thread that sleeps in curl_multi_poll and is woken by curl_multi_wakeup when a request
// is added or aborted; the main thread only reads each request's atomics, so polling once
// per frame never slows a transfer down.
//
// Policy: http, https (certificates verified) and file:// only, redirects to http(s) only
// (to https only, from https) and at most maxRedirects of them; gzip and deflate accepted
// and decoded; only a final 200 succeeds; a transfer that receives no byte for stallSeconds
// fails, a slow one that keeps moving goes on, however slowly. A body saved to a file is
// written, synced and renamed into place on the worker. Destroying the client aborts
// whatever is in flight and joins the worker.
#pragma once

#include <memory>
#include <thread>

#include "platform/services/HttpClient.h"

namespace backends {

struct CurlHttpClientOptions {
    long stallSeconds = 30;
    long connectTimeoutSeconds = 30;
    long maxRedirects = 5;
};

class CurlHttpClient final : public services::IHttpClient {
public:
    explicit CurlHttpClient(CurlHttpClientOptions options = {});
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    std::shared_ptr<services::IHttpRequest> Get(const std::string& url) override;
    std::shared_ptr<services::IHttpRequest> Get(const std::string& url,
                                                const services::HttpRequestOptions& options) override;

private:
    struct Shared;
    class Worker;

    std::shared_ptr<Shared> _shared;
    std::thread _thread;
};

}  // namespace backends
