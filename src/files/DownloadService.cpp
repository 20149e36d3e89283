#include "files/DownloadService.h"

#include <memory>

#include "BuildConfig.h"
#include "platform/services/Log.h"
#include "platform/services/Platform.h"
#include "platform/services/VideoContainer.h"

namespace {

// A task stopped mid-download (its runner destroyed) must not leave the transfer running.
struct AbortUnlessDone {
    std::shared_ptr<services::IHttpRequest> request;
    ~AbortUnlessDone() {
        if (request && !request->IsDone()) request->Abort();
    }
};

void Failed(const std::string& url, const std::string& error, bool networkError,
            const DownloadService::FailCallback& OnFail) {
    services::Log::Error("Video download failed: " + url + ": " + error);
    if (OnFail) OnFail(error, networkError);
}

}  // namespace

DownloadService::DownloadService(ICoroutineService& runner, const services::Platform& platform,
                                 std::uint64_t maxVideoBytes)
    : _runner(runner), _platform(platform), _maxVideoBytes(maxVideoBytes) {}

DownloadService::DownloadService(ICoroutineService& runner, const services::Platform& platform)
    : DownloadService(runner, platform, build_config::MAX_VIDEO_BYTES) {}

services::HttpRequestOptions DownloadService::VideoRequest(const std::filesystem::path& root,
                                                           const std::string& filePath,
                                                           std::uint64_t maxVideoBytes) {
    return {.maxBodyBytes = static_cast<std::size_t>(maxVideoBytes),
            .saveRoot = root,
            .saveAs = filePath,
            .checkFirstBytes = services::CheckVideoContainer};
}

void DownloadService::DownloadVideo(const std::string& url, const std::string& filePath,
                                    SuccessCallback OnSuccess, FailCallback OnFail,
                                    ProgressCallback OnDownloading) {
    _runner.StartCoroutine(Download(_platform.http, url,
                                    VideoRequest(_platform.dataFolder, filePath, _maxVideoBytes),
                                    std::move(OnSuccess), std::move(OnFail), std::move(OnDownloading)));
}

engine::Task DownloadService::Download(services::IHttpClient* http, std::string url,
                                       services::HttpRequestOptions options, SuccessCallback OnSuccess,
                                       FailCallback OnFail, ProgressCallback OnDownloading) {
    if (!http) {
        Failed(url, "no HTTP client", true, OnFail);
        co_return;
    }
    AbortUnlessDone guard{http->Get(url, options)};
    const auto& request = guard.request;
    // A request can be done before anyone polled it (a file:// URL on an idle worker);
    // its answer still waits for the next frame, so that no callback runs inside
    // DownloadVideo, before the caller has finished the tap that started it.
    if (request->IsDone()) co_await engine::NextFrame{};
    while (!request->IsDone()) {
        co_await engine::NextFrame{};
        if (OnDownloading) OnDownloading(request->DownloadProgress());
    }
    if (request->IsNetworkError() || request->IsHttpError()) {
        // Not reached at all: no answer with a status. A file that could not be saved has
        // one, and a file:// read never involves the network.
        const bool unreachable =
            request->IsNetworkError() && request->ResponseCode() == 0 && !url.starts_with("file:");
        Failed(url, request->Error(), unreachable, OnFail);
    } else if (OnSuccess) {
        OnSuccess();
    }
}
