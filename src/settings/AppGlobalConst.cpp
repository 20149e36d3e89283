/*
 * Lays remote settings over built-in values in one pass. The promo version and the download flag
 * live in members, while the CDN path is read from the preference store on every call and written
 * back there. Before Initialize() runs, readers therefore get the built-in members but a CDN path
 * that an earlier run may have stored. A received path has to pass a URL check before it replaces
 * the current one.
 */
#include "settings/AppGlobalConst.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <utility>

#include "platform/services/Log.h"
#include "platform/services/PreferenceStore.h"
#include "platform/services/RemoteSettings.h"

namespace {
constexpr const char* CDN_PATH_PREFERENCE = "cdn_path";
constexpr std::size_t MAX_CDN_PATH_BYTES = 2048;

// Only `text` is folded to lower case, so the prefix must be given in lower case. The size test
// keeps the comparison from reading past a shorter text.
bool StartsWithNoCase(std::string_view text, std::string_view lowerPrefix) {
    return text.size() >= lowerPrefix.size() &&
           std::equal(lowerPrefix.begin(), lowerPrefix.end(), text.begin(),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

// An http(s) URL with a host and nothing a URL cannot hold; downloads go to this base,
// so a local file, a bare path or an empty text must never become it.
bool IsWebUrl(std::string_view url) {
    if (url.size() > MAX_CDN_PATH_BYTES) return false;
    const std::size_t schemeLength = StartsWithNoCase(url, "https://")  ? 8
                                     : StartsWithNoCase(url, "http://") ? 7
                                                                        : 0;
    if (schemeLength == 0 || url.size() == schemeLength || url[schemeLength] == '/') return false;
    return std::none_of(url.begin(), url.end(), [](char c) {
        // The casts matter: these functions are undefined for negative values, which a plain char
        // may hold for non-ASCII bytes.
        return std::iscntrl(static_cast<unsigned char>(c)) || std::isspace(static_cast<unsigned char>(c));
    });
}
}  // namespace

AppGlobalConst::AppGlobalConst(services::IPreferenceStore& preferences, services::IRemoteSettings* remote,
                               std::string builtInCdnPath)
    : _preferences(preferences), _remote(remote), _builtInCdnPath(std::move(builtInCdnPath)) {}

std::string AppGlobalConst::CDN_PATH() const {
    return _preferences.GetString(CDN_PATH_PREFERENCE, _builtInCdnPath);
}

void AppGlobalConst::SetCDN_PATH(const std::string& path) {
    _preferences.SetString(CDN_PATH_PREFERENCE, path);
}

void AppGlobalConst::Initialize() {
    if (!_remote) return;
    PROMO_VERSION = _remote->GetFloat(PROMO_VERSION_KEY, PROMO_VERSION);
    IS_AUTO_DOWNLOAD_ALLOWED = _remote->GetBool(IS_AUTO_DOWNLOAD_ALLOWED_KEY, IS_AUTO_DOWNLOAD_ALLOWED);
    const std::string current = CDN_PATH();
    std::string received = _remote->GetString(CDN_PATH_KEY, current);
    // Only a changed path is checked. A missing key returns `current`, which thus stays in use
    // without an error in the log, even when the built-in base is not a web URL.
    if (received != current && !IsWebUrl(received)) {
        services::Log::Error("remote CDN path refused: not an http or https URL");
        received = current;
    }
    SetCDN_PATH(received);
}
