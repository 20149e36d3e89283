/*
 * Turns logging off, requests 60 frames per second without screen sleep, then initialises the
 * constants.
 */
#include "core/MyLogin.h"

#include "platform/services/Log.h"
#include "platform/services/System.h"
#include "settings/AppGlobalConst.h"

void MyLogin::Awake() {
    services::Log::SetEnabled(false);
    if (_system) {
        _system->SetScreenNeverSleeps(true);
        _system->SetTargetFrameRate(60);
    }
    _constants.Initialize();
}
