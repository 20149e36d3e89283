// Downloads one file over HTTP GET as a frame task and reports back on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class IDownloadService {
public:
    using SuccessCallback = std::function<void(std::vector<uint8_t> body)>;
    // `networkError`: the server was not reached (no network, refused, timed out), as
    // opposed to an error status from it.
    using FailCallback = std::function<void(const std::string& error, bool networkError)>;
    using ProgressCallback = std::function<void(float fraction)>;

    virtual ~IDownloadService() = default;
    // Returns at once. Exactly one of OnSuccess (the whole body) or OnFail (the error
    // text) is called when the request ends, on a later frame however fast it ends;
    // OnDownloading gets the progress 0..1 once per frame from the second frame on. Any
    // callback may be empty.
    virtual void DownloadVideo(const std::string& url, SuccessCallback OnSuccess, FailCallback OnFail,
                               ProgressCallback OnDownloading) = 0;
};
