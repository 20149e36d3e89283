// The URL opener's link rule: a link it would open has an allowed scheme with something
// after it and no control character, and a store link it rewrites for the web stays one.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "platform/backends/system/UrlOpener.h"

namespace {

bool HasAllowedScheme(std::string_view url) {
    constexpr std::array<std::string_view, 4> schemes = {"http://", "https://", "market://", "mailto:"};
    return std::any_of(schemes.begin(), schemes.end(), [&](std::string_view scheme) {
        if (url.size() <= scheme.size()) return false;
        for (size_t i = 0; i < scheme.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
        return true;
    });
}

fuzz::LogLines* log_ = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static fuzz::LogLines lines;
    log_ = &lines;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string url(reinterpret_cast<const char*>(data), size);
    // A program that cannot start: a link that passes the rule goes no further than that.
    backends::UrlOpener opener("/nonexistent/rhymes-fuzz-opener", [] { return false; });
    FUZZ_CHECK(!opener.Open(url), "no opener runs");
    const bool refused = log_->Saw("open URL refused");
    if (!refused) {
        FUZZ_CHECK(HasAllowedScheme(url), "a link let through has an allowed scheme and more");
        FUZZ_CHECK(
            std::none_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; }),
            "a link let through has no control character");
    }

    const std::string web = backends::StoreLinkForWeb(url);
    if (web != url) {
        FUZZ_CHECK(web.starts_with("https://play.google.com/store/apps/details?id="),
                   "a store link goes to the store");
        FUZZ_CHECK(url.starts_with("market://details?id="), "only a store link is rewritten");
    }
    return 0;
}
