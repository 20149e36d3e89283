// mailto: links as RFC 6068 asks: the header values percent-encoded byte by byte from
// their UTF-8 form, everything outside RFC 3986's unreserved set escaped.
#pragma once

#include <string>
#include <string_view>

namespace ui {

// Every byte other than ALPHA / DIGIT / "-" / "." / "_" / "~" becomes "%XX" (upper-case hex).
std::string PercentEncode(std::string_view text);
// "mailto:" + address + "?subject=" + subject + "&body=" + body, both values encoded; the
// body's line breaks (LF, CR or CRLF) are sent as CRLF, the only form a mail body has.
std::string MailLink(const std::string& address, std::string_view subject, std::string_view body);

}  // namespace ui
