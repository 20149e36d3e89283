// The app's downloader: each download is a frame task on the runner it was given (the
// hub, which outlives scene loads) that polls its HTTP request once per frame. The
// transfer itself runs in the HTTP client's background; callbacks run on the main thread
// in the frame in which the request is seen done. Main thread only.
#pragma once

#include "files/ICoroutineService.h"
#include "files/IDownloadService.h"
#include "platform/engine/Task.h"

class DownloadService : public IDownloadService {
public:
    explicit DownloadService(ICoroutineService& runner);

    void DownloadVideo(const std::string& url, SuccessCallback OnSuccess, FailCallback OnFail,
                       ProgressCallback OnDownloading) override;

private:
    static engine::Task Download(std::string url, SuccessCallback OnSuccess, FailCallback OnFail,
                                 ProgressCallback OnDownloading);

    ICoroutineService& _runner;
};
