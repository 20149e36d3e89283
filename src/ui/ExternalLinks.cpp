/*
 * Accepts a link when it starts with one of three schemes and is longer than that scheme.
 */
#include "ui/ExternalLinks.h"

#include <cctype>

namespace ui {

namespace {
// The prefix must be given in lower case, because only the text is lowered.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}
}  // namespace

bool IsStoreOrWebLink(std::string_view url) {
    for (std::string_view scheme : {"http://", "https://", "market://"})
        if (StartsWithNoCase(url, scheme)) return url.size() > scheme.size();
    return false;
}

}  // namespace ui
