// Synchronous reads for the promo catalogue: one image through the HTTP client (meant
// for file:// URLs of the promo cache folder) and one whole text file. Both block the
// calling thread until the read is over. Main thread only.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

#include "platform/ui/Renderer.h"

namespace services {
class IHttpClient;
class IImageCodec;
}  // namespace services

namespace files {

class Loader {
public:
    // Promo images are at most a few screens in size; a larger body is refused.
    static constexpr std::size_t MAX_IMAGE_BYTES = 16 * 1024 * 1024;
    // LoadTexture gives up (an empty image) on a request still running after this long.
    static constexpr std::chrono::seconds MAX_WAIT{10};

    // The decoded image at `url`, fetched with `http` and decoded with `codec`; an empty
    // image (width 0) without either, when the request fails or the body is not an image.
    static gui::ImageData LoadTexture(const std::string& url, services::IHttpClient* http,
                                      const services::IImageCodec* codec);
    // The whole file as text, or absent when no file exists at `path` (or it cannot be
    // read).
    static std::optional<std::string> LoadText(const std::string& path);
};

}  // namespace files
