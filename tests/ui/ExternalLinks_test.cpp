/*
 * Checks the filter that decides by its text alone whether a link counts as a web or store page.
 */
#include "ui/ExternalLinks.h"

#include <gtest/gtest.h>

namespace {

TEST(IsStoreOrWebLink, AcceptsOnlyWebAndStorePages) {
    const struct {
        const char* url;
        bool accepted;
    } cases[] = {
        {"https://play.google.com/store/apps/details?id=a.b", true},
        {"http://example.com", true},
        {"market://details?id=com.tamblo.puzzle", true},
        {"HTTPS://EXAMPLE.COM", true},
        {"https://", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"/usr/bin/xterm", false},
        {"--help", false},
        {"mailto:x@y", false},
        {"", false},
        {" https://example.com", false},
    };
    for (const auto& c : cases) EXPECT_EQ(ui::IsStoreOrWebLink(c.url), c.accepted) << c.url;
}

}  // namespace
