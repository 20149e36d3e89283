// One GET as the main thread sees it, and the transfer state the curl worker fills in.
// The worker alone writes the body (or the saved file) and the result fields; it publishes
// them by setting the done flag last (release), and readers look at them only after
// reading done (acquire).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/AtomicFileWriter.h"
#include "platform/services/HttpClient.h"

namespace backends {

class CurlRequest final : public services::IHttpRequest {
public:
    using WakeFn = std::function<void()>;

    CurlRequest(std::string url, services::HttpRequestOptions options, WakeFn wake);

    bool IsDone() const override;
    float DownloadProgress() const override;
    bool IsNetworkError() const override;
    bool IsHttpError() const override;
    std::string Error() const override;
    long ResponseCode() const override;
    const std::vector<uint8_t>& Body() const override;
    std::vector<uint8_t> TakeBody() override;
    std::string Text() const override;
    void Abort() override;

    // Worker side.
    const std::string& url() const { return _url; }
    std::size_t maxBodyBytes() const { return _options.maxBodyBytes; }
    bool abortRequested() const { return _abortRequested.load(std::memory_order_relaxed); }
    // A status line starts a new response (redirects, interim answers): forget the last one.
    void OnHeaderLine(std::string_view line);
    // What libcurl knows of the response when a piece of the body arrives.
    struct Progress {
        int64_t length = -1;     // announced, in bytes on the wire; -1 when unknown
        long status = 0;         // 0 for file://
        uint64_t onTheWire = 0;  // body bytes received so far, before any decoding
    };
    // False stops the transfer; the reason is kept for Finish.
    bool OnData(const char* data, std::size_t size, const Progress& progress);
    // Publishes the outcome, after putting a saved file in place. transferError is empty
    // when the transfer itself succeeded.
    void Finish(std::string transferError, long responseCode);

private:
    static constexpr uint64_t UNKNOWN = UINT64_MAX;

    bool Keep(const char* data, std::size_t size);
    services::ErrorOr<> SaveFile();

    std::string _url;
    services::HttpRequestOptions _options;
    WakeFn _wake;
    bool _isFile;

    std::atomic<bool> _done{false};
    std::atomic<bool> _abortRequested{false};
    // Decoded bytes kept, and bytes on the wire, which the announced length counts.
    std::atomic<uint64_t> _received{0};
    std::atomic<uint64_t> _onTheWire{0};
    std::atomic<uint64_t> _announced{UNKNOWN};

    // Written by the worker before _done, read by anyone after.
    std::vector<uint8_t> _body;
    std::string _error;
    long _responseCode = 0;
    bool _networkError = false;
    bool _httpError = false;

    // Worker only.
    bool _headerLengthSeen = false;
    // The announced length counts encoded bytes; what arrives is decoded.
    bool _encoded = false;
    bool _sawData = false;
    std::string _stopReason;
    long _refusedStatus = 0;
    std::unique_ptr<AtomicFileWriter::Stream> _file;
    std::vector<uint8_t> _firstBytes;
};

}  // namespace backends
