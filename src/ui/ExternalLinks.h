// Links that come from outside the app (the downloaded promo catalogue) are opened only
// when they point at a web or store page, never at a local file or another program.
#pragma once

#include <string_view>

namespace ui {

// True for "http://", "https://" and "market://" links (the scheme in any case) with
// something after the scheme.
bool IsStoreOrWebLink(std::string_view url);

}  // namespace ui
