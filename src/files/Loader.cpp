#include "files/Loader.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/services/HttpClient.h"
#include "platform/services/ImageCodec.h"

namespace files {

gui::ImageData Loader::LoadTexture(const std::string& url, services::IHttpClient* http,
                                   const services::IImageCodec* codec) {
    if (!http || !codec) return {};
    auto request = http->Get(url, services::HttpRequestOptions{.maxBodyBytes = MAX_IMAGE_BYTES});
    if (!request) return {};
    // The client works on its own thread; a local file is read within a few milliseconds.
    // The bound keeps a request that never ends from freezing the app.
    const auto deadline = std::chrono::steady_clock::now() + MAX_WAIT;
    while (!request->IsDone()) {
        if (std::chrono::steady_clock::now() > deadline) {
            request->Abort();
            return {};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (request->IsNetworkError() || request->IsHttpError()) return {};
    std::optional<gui::ImageData> image = codec->DecodeImage(request->Body());
    return image ? std::move(*image) : gui::ImageData{};
}

std::optional<std::string> Loader::LoadText(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace files
