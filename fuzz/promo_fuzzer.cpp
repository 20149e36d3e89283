// The promo catalogue and the promo cache file, read from the same bytes. Every app read
// gives a cache file name that is one plain segment, fit for a file:// URL and short
// enough for its longest suffix; the cache file written for a list reads back as that
// list; and a list whose image links pass for a web catalogue sends us only to the web.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "promo/PromoApp.h"
#include "promo/PromoFileName.h"
#include "promo/PromoJson.h"

namespace {

// The longest file name most file systems take, less "_thumbnail.png".
constexpr size_t MAX_BASE_LENGTH = 255 - 14;

// One plain segment, fit for a file:// URL and a glob, with room for its suffix.
void CheckBase(const std::string& base) {
    FUZZ_CHECK(fuzz::IsPlainFileName(base) && base.front() != '.', "a promo file name is a plain segment");
    FUZZ_CHECK(base.size() <= MAX_BASE_LENGTH, "a promo file name leaves room for its suffix");
    for (unsigned char c : base)
        FUZZ_CHECK(c > 0x20 && c < 0x7f && c != '%' && c != '#' && c != '?' && c != '*',
                   "a promo file name stands unescaped in a URL and a glob");
}

void CheckFileName(const std::string& name) {
    const std::string base = promo::PromoFileName(name);
    CheckBase(base);
    FUZZ_CHECK(promo::PromoFileName(name) == base, "a promo file name is the same every time");
    std::string spaced = name;
    for (char& c : spaced)
        if (c == ' ') c = '_';
    FUZZ_CHECK(base == spaced || base.find('~') != std::string::npos, "a changed name is marked as mapped");
    FUZZ_CHECK(name.find('~') == std::string::npos || base != spaced, "no kept name holds the mapped mark");
}

bool StartsWith(const std::string& text, std::string_view prefix) {
    return text.size() > prefix.size() && text.starts_with(prefix);
}

void CheckList(const promo::PromoAppList& apps) {
    std::set<std::string> files;
    for (const auto& app : apps) {
        CheckFileName(app->name);
        CheckBase(app->FileName());
        FUZZ_CHECK(files.insert(app->FileName()).second, "no two apps of a list share a file");
    }

    const auto again = promo::ParseCache(promo::CacheJson(apps), nullptr);
    const promo::PromoAppList* read = again ? &*again : nullptr;
    FUZZ_CHECK(read && read->size() == apps.size(), "the cache file of a list reads back");
    for (size_t i = 0; i < apps.size(); ++i) {
        const promo::PromoApp& a = *apps[i];
        const promo::PromoApp& b = *(*read)[i];
        FUZZ_CHECK(a.name == b.name && a.thumbnailUrl == b.thumbnailUrl && a.imageUrl == b.imageUrl &&
                       a.googleUrl == b.googleUrl && a.amazonUrl == b.amazonUrl && a.appleUrl == b.appleUrl,
                   "the cache file keeps every field");
    }

    if (promo::ImageLinksAllowed(apps, "https://promo.example/moreapps.json")) {
        for (const auto& app : apps)
            for (const std::string* link : {&app->thumbnailUrl, &app->imageUrl})
                FUZZ_CHECK(StartsWith(*link, "https://") || StartsWith(*link, "http://"),
                           "a web catalogue's images come from the web");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    CheckFileName(text);
    for (const auto& parsed : {promo::ParseCatalogue(text, nullptr), promo::ParseCache(text, nullptr)}) {
        if (parsed)
            CheckList(*parsed);
        else
            FUZZ_CHECK(!parsed.error().message.empty(), "a refusal says why");
    }
    return 0;
}
