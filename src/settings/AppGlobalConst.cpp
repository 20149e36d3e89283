#include "settings/AppGlobalConst.h"

#include "BuildConfig.h"
#include "platform/services/Platform.h"
#include "platform/services/PreferenceStore.h"
#include "platform/services/RemoteSettings.h"

namespace {
constexpr const char* CDN_PATH_PREFERENCE = "cdn_path";
}  // namespace

std::string AppGlobalConst::CDN_PATH() {
    return services::Platform::Current().preferences->GetString(CDN_PATH_PREFERENCE,
                                                                build_config::CDN_BASE_URL);
}

void AppGlobalConst::SetCDN_PATH(const std::string& path) {
    services::Platform::Current().preferences->SetString(CDN_PATH_PREFERENCE, path);
}

void AppGlobalConst::Initialize() {
    auto* remote = services::Platform::Current().remoteSettings;
    if (!remote) return;
    PROMO_VERSION = remote->GetFloat(PROMO_VERSION_KEY, PROMO_VERSION);
    IS_AUTO_DOWNLOAD_ALLOWED = remote->GetBool(IS_AUTO_DOWNLOAD_ALLOWED_KEY, IS_AUTO_DOWNLOAD_ALLOWED);
    SetCDN_PATH(remote->GetString(CDN_PATH_KEY, CDN_PATH()));
}
