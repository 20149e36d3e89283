/*
 * Switches logging off, keeps the screen awake at 60 frames per second and prepares the app
 * constants on waking.
 */
#include "core/MyLogin.h"

#include "platform/services/Log.h"
#include "platform/services/Platform.h"
#include "platform/services/System.h"
#include "settings/AppGlobalConst.h"

void MyLogin::Awake() {
    services::Log::SetEnabled(false);
    if (auto* system = services::Platform::Current().system) {
        system->SetScreenNeverSleeps(true);
        system->SetTargetFrameRate(60);
    }
    AppGlobalConst::Initialize();
}
