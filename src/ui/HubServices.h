// How the dialogs and the main-screen controls reach the hub's shared services: the
// dialog manager, the sound effects, the user settings, analytics and the platform's
// application actions. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "device/SoundClips.h"
#include "platform/ui/Sprite.h"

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
// What the dialogs show of a promoted app.
struct PromoEntry {
    gui::SpritePtr thumbnail;
    std::string googleUrl;
};
// The promoted apps the hub was delivered last; empty before the first delivery.
std::vector<PromoEntry> PromoApps();

// Null when the platform has no system service installed.
services::ISystem* System();

}  // namespace ui::hub
