// How the dialogs and the main-screen controls reach the hub's shared services: the
// dialog manager, the sound effects, the user settings, analytics and the platform's
// application actions. Main thread only.
#pragma once

#include <string>

#include "device/SoundClips.h"
#include "promo/PromoApp.h"

class UserSetting;

namespace services {
class ISystem;
}

namespace ui::dialogs {
class Dialogs;
}

namespace ui::hub {

// The manager registered last; null before one exists or once it was destroyed.
dialogs::Dialogs* DialogManager();
// Replaces any earlier manager.
void RegisterDialogManager(dialogs::Dialogs& dialogs);

// Plays an effect through the hub's sound player (gated by the sounds switch).
void PlaySound(SoundClips clip);
UserSetting* UserSettings();
// An event on the registered analytics facade, or the hub's.
void LogEvent(const std::string& name, const std::string& parameterName, const std::string& parameterValue);
// The promoted apps the hub was delivered last; empty before the first delivery.
promo::PromoAppList PromoApps();

// Null when the platform has no system service installed.
services::ISystem* System();

}  // namespace ui::hub
