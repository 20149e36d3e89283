// HTTP GET (http, https with verified certificates, and file://) running in the
// background. The main thread polls each request once per frame; nothing calls back.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace services {

class IHttpRequest {
public:
    virtual ~IHttpRequest() = default;
    virtual bool IsDone() const = 0;
    // 0..1 from the announced length; 0 while the length is unknown.
    virtual float DownloadProgress() const = 0;
    virtual bool IsNetworkError() const = 0;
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
};

}  // namespace services
