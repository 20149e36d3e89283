// HTTP GET (http, https with verified certificates, and file://) running in the
// background. The main thread polls each request once per frame; nothing calls back.
//
// Threading: IHttpClient::Get and every IHttpRequest operation may be called from any
// thread, but the results (flags, error text, body) are meaningful only once IsDone()
// reads true; before that they read as empty. A request stays valid after its client is
// destroyed: destroying the client aborts what is still in flight.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace services {

struct HttpRequestOptions {
    // A body larger than this fails the request; 0 means no limit.
    std::size_t maxBodyBytes = 0;
};

class IHttpRequest {
public:
    virtual ~IHttpRequest() = default;
    virtual bool IsDone() const = 0;
    // 0..1 from the announced length; 0 while the length is unknown.
    virtual float DownloadProgress() const = 0;
    // Connection, protocol, truncated body, size limit, abort: anything but a status.
    virtual bool IsNetworkError() const = 0;
    // The final response carried a status of 400 or more.
    virtual bool IsHttpError() const = 0;
    virtual std::string Error() const = 0;
    // 0 for file:// URLs.
    virtual long ResponseCode() const = 0;
    // The whole body, once done. Moves out on TakeBody().
    virtual const std::vector<uint8_t>& Body() const = 0;
    virtual std::vector<uint8_t> TakeBody() = 0;
    virtual std::string Text() const = 0;
    // Stops the transfer; the request then reads as done with a network error.
    virtual void Abort() = 0;
};

class IHttpClient {
public:
    virtual ~IHttpClient() = default;
    // Starts the request at once.
    virtual std::shared_ptr<IHttpRequest> Get(const std::string& url) = 0;
    // As Get(url), with per-request limits. A client without limits of its own may ignore them.
    virtual std::shared_ptr<IHttpRequest> Get(const std::string& url, const HttpRequestOptions& options) {
        (void)options;
        return Get(url);
    }
};

}  // namespace services
