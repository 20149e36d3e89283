// The content constants: built-in values that Initialize() overrides from the remote
// settings at start and that then hold for the rest of the run. The CDN path is the one
// remote value kept across starts, in the preference "cdn_path". One instance, owned by
// the hub and handed to what reads it. Main thread only.
#pragma once

#include <string>

namespace services {
class IPreferenceStore;
class IRemoteSettings;
}  // namespace services

class AppGlobalConst {
public:
    // Without remote settings Initialize() keeps every value.
    AppGlobalConst(services::IPreferenceStore& preferences, services::IRemoteSettings* remote,
                   std::string builtInCdnPath);

    float PROMO_VERSION = 1.0f;
    bool IS_AUTO_DOWNLOAD_ALLOWED = false;
    // Media buttons that pop in one at a time when the grid is built.
    static constexpr int MAX_MEDIA_ANIMATION = 4;

    static constexpr const char* PROMO_VERSION_KEY = "promo_version";
    static constexpr const char* IS_AUTO_DOWNLOAD_ALLOWED_KEY = "is_auto_download_allowed";
    static constexpr const char* CDN_PATH_KEY = "cdn_path_key";

    // The preference "cdn_path", or the built-in content CDN base URL while it is absent.
    std::string CDN_PATH() const;
    void SetCDN_PATH(const std::string& path);

    // Each lookup passes the current value as its default, so a key the service lacks
    // keeps the built-in value or the one an earlier call set. A CDN path that is not an
    // http or https URL is refused the same way.
    void Initialize();

private:
    services::IPreferenceStore& _preferences;
    services::IRemoteSettings* _remote;
    std::string _builtInCdnPath;
};
