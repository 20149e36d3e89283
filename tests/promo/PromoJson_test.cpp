/*
 * Builds one-app catalogues with chosen picture links and checks which links are accepted, given
 * the address the catalogue itself came from.
 */
#include "promo/PromoJson.h"

#include <gtest/gtest.h>

namespace {

// The links are pasted into the JSON unescaped, so they must not contain quotes or backslashes.
// The parse result is unwrapped without a check, because the rest of the text is fixed and
// complete.
promo::PromoAppList Apps(const std::string& thumbnail, const std::string& image) {
    const std::string text = R"({"AppsData": [{"Name": "One", "ThumbnailLink": ")" + thumbnail +
                             R"(", "ImageLink": ")" + image +
                             R"(", "StoreLink": {"Google": "g", "Amazon": "a", "Apple": "p"}}]})";
    auto parsed = promo::ParseCatalogue(text, nullptr);
    return parsed.value();
}

TEST(PromoImageLinks, ACatalogueFromTheWebMayNotPointAtLocalFiles) {
    // One refused link refuses the list, whichever of the two it is. For a catalogue from the web
    // both links must be http or https, and an empty link fails as well; a catalogue read from
    // disk may name a file next to it and still mix in a web link.
    const struct {
        const char* catalogue;
        const char* thumbnail;
        const char* image;
        bool allowed;
    } cases[] = {
        {"https://cdn.example/moreapps.json", "https://cdn.example/t.png", "http://cdn.example/i.png", true},
        {"https://cdn.example/moreapps.json", "file:///home/user/.ssh/id_rsa", "https://cdn.example/i.png",
         false},
        {"https://cdn.example/moreapps.json", "https://cdn.example/t.png", "file:///etc/shadow", false},
        {"https://cdn.example/moreapps.json", "ftp://cdn.example/t.png", "https://cdn.example/i.png", false},
        {"https://cdn.example/moreapps.json", "", "https://cdn.example/i.png", false},
        {"file:///opt/rhymes/samplecdn/moreapps.json", "file:///opt/rhymes/samplecdn/t.png",
         "https://cdn.example/i.png", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.thumbnail) + " " + c.image);
        EXPECT_EQ(promo::ImageLinksAllowed(Apps(c.thumbnail, c.image), c.catalogue), c.allowed);
    }
}

}  // namespace
