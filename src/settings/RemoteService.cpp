/*
 * Asks the current platform's remote settings for the review period, and falls back to 3 without
 * them.
 */
#include "settings/RemoteService.h"

#include "platform/services/Platform.h"
#include "platform/services/RemoteSettings.h"

namespace nuv::remote {

int RemoteService::NATIVE_REVIEW_PERIOD() {
    auto* remote = services::Platform::Current().remoteSettings;
    return remote ? remote->GetInt("NATIVE_REVIEW_PERIOD", 3) : 3;
}

}  // namespace nuv::remote
