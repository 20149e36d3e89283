// Fetches a list of images in one go: every request is sent at once, the results are
// collected in list order, and the caller gets either every image or the first failure.
// Serves CDN images and, through file:// URLs, the images of the promo cache folder.
//
//     owner.StartCoroutine(files::BatchDownload(urls, http, codec).Download(nullptr, onImages, onError));
//
// The task runs on whichever component the caller starts it on and stops with it; its
// callbacks are then never called. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "files/EncodedImage.h"
#include "platform/engine/Task.h"

namespace services {
class IHttpClient;
class IImageCodec;
}  // namespace services

namespace files {

class BatchDownload {
public:
    // Progress of the image being waited for, 0 to 1.
    using ProgressCallback = std::function<void(float)>;
    // Slot i holds the image of URL i, still encoded: the batch holds no decoded image
    // beyond the one it is checking, and the caller decodes each where it uses it.
    using CompleteCallback = std::function<void(std::vector<EncodedImage> images)>;
    using ErrorCallback = std::function<void(const std::string& message)>;

    // Fetches with `http` and checks each body with `codec`; without either every request
    // fails.
    BatchDownload(std::vector<std::string> urls, services::IHttpClient* http,
                  const services::IImageCodec* codec);

    // Each callback may be empty. On the first request that fails (network error, error
    // status, a body over the size limit, or a body that is not an image) logs
    // "[download] <url> error: <text>", calls `error` once and ends: `complete` is not
    // called and the later requests are left to finish unread. The requests are sent at
    // once, but neither callback comes before the next frame, however fast they finish.
    engine::Task Download(ProgressCallback progress, CompleteCallback complete, ErrorCallback error) const;

    const std::vector<std::string>& urls() const { return _urls; }

private:
    std::vector<std::string> _urls;
    services::IHttpClient* _http;
    const services::IImageCodec* _codec;
};

}  // namespace files
