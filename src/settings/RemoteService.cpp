/*
 * Reads remote tunables, with 3 as fallback both without a service and without a value.
 */
#include "settings/RemoteService.h"

#include "platform/services/RemoteSettings.h"

namespace nuv::remote {

int RemoteService::NATIVE_REVIEW_PERIOD() const {
    return _remote ? _remote->GetInt("NATIVE_REVIEW_PERIOD", 3) : 3;
}

}  // namespace nuv::remote
