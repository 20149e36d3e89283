/*
 * Builds a mailto link by normalising the body's line breaks and then escaping the subject and
 * body. The address is inserted as it stands, so it must already be fit for a link.
 */
#include "ui/MailLink.h"

namespace ui {

namespace {
bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

std::string WithCrlfLineBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            // Skips the LF of a CRLF pair, so the pair counts as one break, not two.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out += "\r\n";
        } else if (text[i] == '\n') {
            out += "\r\n";
        } else {
            out += text[i];
        }
    }
    return out;
}
}  // namespace

std::string PercentEncode(std::string_view text) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (char ch : text) {
        // Unsigned, so that bytes above 0x7F give table indexes from 0 to 15: 0xE9 splits into 14
        // and 9 and becomes "%E9".
        const auto c = static_cast<unsigned char>(ch);
        if (IsUnreserved(c)) {
            out += ch;
        } else {
            out += '%';
            out += HEX[c >> 4];
            out += HEX[c & 0x0F];
        }
    }
    return out;
}

std::string MailLink(const std::string& address, std::string_view subject, std::string_view body) {
    return "mailto:" + address + "?subject=" + PercentEncode(subject) +
           "&body=" + PercentEncode(WithCrlfLineBreaks(body));
}

}  // namespace ui
