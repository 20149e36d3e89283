// HTTP GET (http, https with verified certificates, and file://) running in the
// background. The main thread polls each request once per frame; nothing calls back.
// Bodies sent gzip- or deflate-encoded arrive decoded.
//
// Threading: IHttpClient::Get and every IHttpRequest operation may be called from any
// thread, but the results (flags, error text, body) are meaningful only once IsDone()
// reads true; before that they read as empty. A request stays valid after its client is
// destroyed: destroying the client aborts what is still in flight.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/services/Error.h"

namespace services {

struct HttpRequestOptions {
    // A body larger than this fails the request; 0 means no limit.
    std::size_t maxBodyBytes = 0;
    // When saveAs is set, the body is not kept in memory: the client's thread streams it to
    // a temporary beside saveAs (which lies below saveRoot) and puts the file in place
    // (AtomicFileWriter) before the request reads as done. A failed request leaves
    // whatever was at saveAs untouched.
    std::filesystem::path saveRoot = {};
    std::filesystem::path saveAs = {};
    // For a saved body: runs on the client's thread with the body's first bytes (at most
    // FIRST_BYTES) before the file is put in place; an error fails the request with its
    // message. It must touch nothing but its argument.
    std::function<ErrorOr<>(std::span<const uint8_t> firstBytes)> checkFirstBytes = {};
    static constexpr std::size_t FIRST_BYTES = 1024;
};

class IHttpRequest {
public:
    virtual ~IHttpRequest() = default;
    virtual bool IsDone() const = 0;
    // 0..1 from the announced length; 0 while the length is unknown.
    virtual float DownloadProgress() const = 0;
    // Connection, protocol, truncated body, size limit, stall, abort, a saved file that
    // could not be written or failed its check: anything but a status.
    virtual bool IsNetworkError() const = 0;
    // The final response carried a status other than 200 (a file:// read has none).
    virtual bool IsHttpError() const = 0;
    virtual std::string Error() const = 0;
    // 0 for file:// URLs.
    virtual long ResponseCode() const = 0;
    // The whole body, once done (empty for a body saved to a file). Moves out on TakeBody().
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
