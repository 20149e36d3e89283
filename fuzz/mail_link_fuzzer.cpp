// The feedback mail link: the subject and body are percent-encoded whole, so nothing in
// them can add a header or end the link; decoded, they give back what was written, the
// body's line breaks as CRLF.
#include <fuzzer/FuzzedDataProvider.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "ui/MailLink.h"

namespace {

bool IsUnreserved(unsigned char c) { return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~'; }

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;  // lower case is not what the encoder writes
}

// The bytes an encoded value stands for; fails the run on anything but unreserved
// characters and %XX.
std::string Decode(std::string_view encoded) {
    std::string out;
    for (size_t i = 0; i < encoded.size(); ++i) {
        const auto c = static_cast<unsigned char>(encoded[i]);
        if (c != '%') {
            FUZZ_CHECK(IsUnreserved(c), "an encoded value holds only unreserved characters and escapes");
            out += static_cast<char>(c);
            continue;
        }
        FUZZ_CHECK(i + 2 < encoded.size(), "an escape has two digits");
        const int high = HexValue(encoded[i + 1]), low = HexValue(encoded[i + 2]);
        FUZZ_CHECK(high >= 0 && low >= 0, "an escape is two upper-case hex digits");
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

// Every line break as "\n".
std::string Breaks(std::string text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += text[i] == '\r' ? '\n' : text[i];
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string address = input.ConsumeRandomLengthString(64);
    const std::string subject = input.ConsumeRandomLengthString(256);
    const std::string body = input.ConsumeRemainingBytesAsString();
    const std::string link = ui::MailLink(address, subject, body);

    const std::string head = "mailto:" + address + "?subject=";
    FUZZ_CHECK(link.starts_with(head), "the link starts with the address");
    const std::string_view rest = std::string_view(link).substr(head.size());
    const size_t split = rest.find("&body=");
    FUZZ_CHECK(split != std::string_view::npos, "the link has a body");
    FUZZ_CHECK(Decode(rest.substr(0, split)) == subject, "the subject decodes to what was written");
    const std::string sent = Decode(rest.substr(split + 6));
    for (size_t i = 0; i < sent.size(); ++i) {
        if (sent[i] == '\r') FUZZ_CHECK(i + 1 < sent.size() && sent[i + 1] == '\n', "a CR is followed by LF");
        if (sent[i] == '\n') FUZZ_CHECK(i > 0 && sent[i - 1] == '\r', "an LF follows a CR");
    }
    FUZZ_CHECK(Breaks(sent) == Breaks(body), "the body decodes to what was written");
    return 0;
}
