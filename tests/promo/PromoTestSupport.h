// Shared pieces of the promo tests: an HTTP client that sends some URLs elsewhere and
// records every URL asked for, small PNG files, and running frames while real transfers
// go on.
#pragma once

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/backends/curl/CurlHttpClient.h"
#include "platform/backends/sdl/SdlImageCodec.h"
#include "support/PlatformFixture.h"

namespace promo_test {

class RoutedHttp : public services::IHttpClient {
public:
    std::map<std::string, std::string> routes;
    std::vector<std::string> requested;

    std::shared_ptr<services::IHttpRequest> Get(const std::string& url) override {
        return Get(url, services::HttpRequestOptions{});
    }
    std::shared_ptr<services::IHttpRequest> Get(const std::string& url,
                                                const services::HttpRequestOptions& options) override {
        requested.push_back(url);
        const auto route = routes.find(url);
        return _curl.Get(route == routes.end() ? url : route->second, options);
    }

private:
    backends::CurlHttpClient _curl{{.stallSeconds = 5, .connectTimeoutSeconds = 5, .maxRedirects = 2}};
};

// Serves file:// URLs from disk inside Get, so every request is done before anyone polls
// it: the order of events a real worker produces only when it wins the race. A missing
// file is a network error.
class InstantFileHttp : public services::IHttpClient {
public:
    std::shared_ptr<services::IHttpRequest> Get(const std::string& url) override {
        auto request = std::make_shared<Done>();
        const std::string scheme = "file://";
        std::ifstream in;
        if (url.starts_with(scheme)) in.open(url.substr(scheme.size()), std::ios::binary);
        if (in)
            request->body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        else
            request->error = "cannot read " + url;
        return request;
    }

private:
    struct Done : services::IHttpRequest {
        bool IsDone() const override { return true; }
        float DownloadProgress() const override { return 1; }
        bool IsNetworkError() const override { return !error.empty(); }
        bool IsHttpError() const override { return false; }
        std::string Error() const override { return error; }
        long ResponseCode() const override { return 0; }
        const std::vector<uint8_t>& Body() const override { return body; }
        std::vector<uint8_t> TakeBody() override { return std::move(body); }
        std::string Text() const override { return std::string(body.begin(), body.end()); }
        void Abort() override {}

        std::vector<uint8_t> body;
        std::string error;
    };
};

// A w x h image whose first pixel's red channel is `mark`, to tell images apart.
inline gui::ImageData MakeImage(int width, int height, uint8_t mark = 0) {
    gui::ImageData image;
    image.width = width;
    image.height = height;
    image.pixels = std::make_unique<uint8_t[]>(static_cast<size_t>(width * height * 4));
    std::memset(image.pixels.get(), 0xff, static_cast<size_t>(width * height * 4));
    image.pixels[0] = mark;
    return image;
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

inline void WritePng(const std::filesystem::path& path, int width, int height) {
    const std::vector<uint8_t> png = gui::EncodePng(MakeImage(width, height));
    WriteBytes(path, std::string(png.begin(), png.end()));
}

inline std::string FileUrl(const std::filesystem::path& path) { return "file://" + path.string(); }

// Runs frames until `done` holds, for at most a few seconds of real time.
template <class Pred>
void RunUntil(support::PlatformFixture& fixture, Pred done,
              std::chrono::seconds bound = std::chrono::seconds(20)) {
    const auto end = std::chrono::steady_clock::now() + bound;
    while (!done() && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        fixture.RunFrames(1);
    }
}

}  // namespace promo_test
