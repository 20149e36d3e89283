/*
 * Checks the building of mailto links: percent-encoding of single texts, then whole links with
 * subject and body.
 */
#include "ui/MailLink.h"

#include <gtest/gtest.h>

namespace {

// Encoding goes byte by byte, so the two UTF-8 bytes of an accented letter give two escapes, and a
// percent sign in the text becomes %25.
TEST(PercentEncode, EncodesEverythingOutsideTheUnreservedSet) {
    const struct {
        const char* text;
        const char* encoded;
    } cases[] = {
        {"AZaz09-._~", "AZaz09-._~"},
        {"send current-issue", "send%20current-issue"},  // RFC 6068's own examples
        {"caf\xC3\xA9", "caf%C3%A9"},
        {"gorby%kremvax", "gorby%25kremvax"},
        {"Tom & Jerry", "Tom%20%26%20Jerry"},
        {"#1?", "%231%3F"},
        {"a=b+c/d", "a%3Db%2Bc%2Fd"},
        {"\xE2\x9C\xA8 \xF0\x9F\x98\x80", "%E2%9C%A8%20%F0%9F%98%80"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ui::PercentEncode(c.text), c.encoded) << c.text;
}

// A "\r\n" pair counts as one line break, while "\n\n" is two and gives %0D%0A twice. An empty
// subject still leaves "subject=" in the link.
TEST(MailLink, EncodesSubjectAndBodyAndSendsLineBreaksAsCrlf) {
    EXPECT_EQ(
        ui::MailLink("infobot@example.com", "Demo App Ver: 1.2 (Google)", "send current-issue\nsend index"),
        "mailto:infobot@example.com?subject=Demo%20App%20Ver%3A%201.2%20%28Google%29"
        "&body=send%20current-issue%0D%0Asend%20index");
    const struct {
        const char* body;
        const char* encoded;
    } breaks[] = {
        {"a\nb", "a%0D%0Ab"}, {"a\r\nb", "a%0D%0Ab"}, {"a\rb", "a%0D%0Ab"}, {"a\n\nb", "a%0D%0A%0D%0Ab"}};
    for (const auto& c : breaks)
        EXPECT_EQ(ui::MailLink("x@y", "", c.body), std::string("mailto:x@y?subject=&body=") + c.encoded);
}

}  // namespace
