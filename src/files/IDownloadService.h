// Downloads one video over HTTP GET as a frame task and reports back on the main thread.
#pragma once

#include <functional>
#include <string>

class IDownloadService {
public:
    // The video is in place at the path it was asked for.
    using SuccessCallback = std::function<void()>;
    // `networkError`: the server was not reached (no network, refused, timed out), as
    // opposed to an error status from it or a file that could not be saved.
    using FailCallback = std::function<void(const std::string& error, bool networkError)>;
    using ProgressCallback = std::function<void(float fraction)>;

    virtual ~IDownloadService() = default;
    // Returns at once. The body goes to `filePath` as it arrives, whole or not at all.
    // Exactly one of OnSuccess or OnFail (the error text) is called when the request ends,
    // on a later frame however fast it ends; OnDownloading gets the progress 0..1 once per
    // frame from the second frame on. Any callback may be empty.
    virtual void DownloadVideo(const std::string& url, const std::string& filePath, SuccessCallback OnSuccess,
                               FailCallback OnFail, ProgressCallback OnDownloading) = 0;
};
