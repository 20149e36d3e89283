#include "files/BatchDownload.h"

#include <memory>

#include "files/Loader.h"
#include "platform/engine/World.h"
#include "platform/services/HttpClient.h"
#include "platform/services/Log.h"
#include "platform/services/Platform.h"

namespace files {

namespace {

// Polling every ten frames' worth of time gives a few progress updates a second.
constexpr double POLL_FRAMES = 10;

std::string FailureText(const services::IHttpRequest& request) {
    std::string text = request.Error();
    if (text.empty()) text = "HTTP status " + std::to_string(request.ResponseCode());
    return text;
}

}  // namespace

BatchDownload::BatchDownload(std::vector<std::string> urls, services::IHttpClient* http,
                             const services::IImageCodec* codec)
    : _urls(std::move(urls)), _http(http), _codec(codec) {}

// The URLs are copied into the task, so the batch object may go once the task started.
engine::Task BatchDownload::Download(ProgressCallback progress, CompleteCallback complete,
                                     ErrorCallback error) const {
    const std::vector<std::string> urls = _urls;
    const size_t count = urls.size();
    std::vector<EncodedImage> images;
    images.reserve(count);
    std::vector<std::shared_ptr<services::IHttpRequest>> requests(count);

    services::IHttpClient* http = _codec ? _http : nullptr;
    const services::IImageCodec* codec = _codec;
    for (size_t i = 0; i < count; ++i)
        if (http)
            requests[i] =
                http->Get(urls[i], services::HttpRequestOptions{.maxBodyBytes = Loader::MAX_IMAGE_BYTES});
    // Requests can be done before the first poll (file:// URLs on an idle worker); reporting
    // them at once would run the callbacks inside the caller's own start, before it has
    // finished setting up for them.
    co_await engine::NextFrame{};

    for (size_t i = 0; i < count; ++i) {
        const std::shared_ptr<services::IHttpRequest>& request = requests[i];
        std::string failure;
        if (!request) {
            failure = codec ? "no HTTP client" : "no image codec";
        } else {
            if (progress) {
                while (!request->IsDone()) {
                    co_await engine::WaitForSeconds{POLL_FRAMES *
                                                    engine::World::Current().time().deltaTime()};
                    progress(request->DownloadProgress());
                }
            } else {
                co_await engine::WaitFor(request);
            }
            if (request->IsNetworkError() || request->IsHttpError()) {
                failure = FailureText(*request);
            } else if (std::optional<EncodedImage> image =
                           EncodedImage::FromBytes(request->TakeBody(), *codec)) {
                images.push_back(std::move(*image));
            } else {
                failure = "not an image";
            }
        }
        if (!failure.empty()) {
            services::Log::Error("[download] " + urls[i] + " error: " + failure);
            if (error) error(failure);
            co_return;
        }
    }
    if (complete) complete(std::move(images));
}

}  // namespace files
