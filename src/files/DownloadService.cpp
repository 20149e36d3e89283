#include "files/DownloadService.h"

#include <memory>

#include "platform/services/HttpClient.h"
#include "platform/services/Platform.h"

namespace {

// A task stopped mid-download (its runner destroyed) must not leave the transfer running.
struct AbortUnlessDone {
    std::shared_ptr<services::IHttpRequest> request;
    ~AbortUnlessDone() {
        if (request && !request->IsDone()) request->Abort();
    }
};

}  // namespace

DownloadService::DownloadService(ICoroutineService& runner) : _runner(runner) {}

void DownloadService::DownloadVideo(const std::string& url, SuccessCallback OnSuccess, FailCallback OnFail,
                                    ProgressCallback OnDownloading) {
    _runner.StartCoroutine(Download(url, std::move(OnSuccess), std::move(OnFail), std::move(OnDownloading)));
}

engine::Task DownloadService::Download(std::string url, SuccessCallback OnSuccess, FailCallback OnFail,
                                       ProgressCallback OnDownloading) {
    services::IHttpClient* http = services::Platform::Current().http;
    if (!http) {
        if (OnFail) OnFail("no HTTP client", true);
        co_return;
    }
    AbortUnlessDone guard{http->Get(url)};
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
        if (OnFail) OnFail(request->Error(), request->IsNetworkError());
    } else if (OnSuccess) {
        OnSuccess(request->TakeBody());
    }
}
