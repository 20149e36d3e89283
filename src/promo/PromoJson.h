// The two JSON shapes of the promo catalogue. The catalogue format (the downloaded
// "moreapps.json" and the packaged "promo"):
//     {"AppsData": [{"Name", "ThumbnailLink", "ImageLink",
//                    "StoreLink": {"Google", "Amazon", "Apple"}}, ...]}
// where all six strings are required and other keys are ignored; and the promo cache
// file "promo.json": {"_apps": [{"name", "thumbnailUrl", "imageUrl", "googleUrl",
// "amazonUrl", "appleUrl"}, ...]}, written by this program. Parsing never throws:
// text that is not valid JSON, or of another shape, yields an error message.
#pragma once

#include <string>

#include "platform/services/Error.h"
#include "promo/PromoApp.h"

namespace promo {

// The list, or the reason it could not be read.
using ParsedApps = services::ErrorOr<PromoAppList>;

// Records are bound to `owner`.
ParsedApps ParseCatalogue(const std::string& text, const PromoApps* owner);
// A document without "_apps" holds no apps; anything else of another shape is an error.
ParsedApps ParseCache(const std::string& text, const PromoApps* owner);
// Whether the images of a catalogue read from `catalogueUrl` may be fetched. A catalogue
// from the web may send us only to the web: a file:// link there would copy a local file
// of the user's into the cache. Only a catalogue that is itself a local file (the bundled
// sample CDN) may point at files.
bool ImageLinksAllowed(const PromoAppList& apps, const std::string& catalogueUrl);
// The cache file's text for `apps`, members in the order above.
std::string CacheJson(const PromoAppList& apps);

}  // namespace promo
