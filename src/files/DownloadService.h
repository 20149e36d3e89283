// The app's downloader: each download is a frame task on the runner it was given (the
// hub, which outlives scene loads) that polls its HTTP request once per frame. The
// transfer itself runs in the HTTP client's background, which streams the body to a
// temporary beside the video's file, checks that it starts like a video and renames it
// into place; the main thread only learns the outcome, in the frame in which the request
// is seen done. Every failure is logged once, with the URL. Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>

#include "files/ICoroutineService.h"
#include "files/IDownloadService.h"
#include "platform/engine/Task.h"
#include "platform/services/HttpClient.h"

namespace services {
struct Platform;
}

class DownloadService : public IDownloadService {
public:
    // A video larger than maxVideoBytes fails as soon as it passes the limit. The HTTP
    // client and the data folder are read from `platform` at each download; it must
    // outlive this service.
    DownloadService(ICoroutineService& runner, const services::Platform& platform,
                    std::uint64_t maxVideoBytes);
    DownloadService(ICoroutineService& runner, const services::Platform& platform);

    void DownloadVideo(const std::string& url, const std::string& filePath, SuccessCallback OnSuccess,
                       FailCallback OnFail, ProgressCallback OnDownloading) override;

    // How a video is fetched: saved to filePath below root (the data folder), bounded,
    // checked to be a video.
    static services::HttpRequestOptions VideoRequest(const std::filesystem::path& root,
                                                     const std::string& filePath,
                                                     std::uint64_t maxVideoBytes);

private:
    static engine::Task Download(services::IHttpClient* http, std::string url,
                                 services::HttpRequestOptions options, SuccessCallback OnSuccess,
                                 FailCallback OnFail, ProgressCallback OnDownloading);

    ICoroutineService& _runner;
    const services::Platform& _platform;
    std::uint64_t _maxVideoBytes;
};
