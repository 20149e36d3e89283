/*
 * Shows and hides a dialog's object and passes everything else on to the manager. Each helper
 * resolves the manager handle at the call, so without a manager a dialog still shows and hides,
 * but silently and with null or empty results.
 */
#include "ui/DialogBase.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "ui/Dialogs.h"

namespace ui::dialogs {

void DialogBase::Show() {
    gameObject().SetActive(true);
    world().ScreenChanged();
    PlaySound(SoundClips::PLOP);
}

void DialogBase::Close() {
    gameObject().SetActive(false);
    // Told after the active flag has changed, as in Show.
    world().ScreenChanged();
    // The manager turns the overlay off here, so a show that replaces this dialog must turn it on
    // after this close.
    if (Dialogs* dialogs = manager.Get()) dialogs->OnDialogClosed();
    PlaySound(SoundClips::CLOSE);
}

IHubServices* DialogBase::Hub() const {
    Dialogs* dialogs = manager.Get();
    return dialogs ? dialogs->services.Get() : nullptr;
}

void DialogBase::PlaySound(SoundClips clip) const {
    if (Dialogs* dialogs = manager.Get()) dialogs->PlaySound(clip);
}

UserSetting* DialogBase::UserSettings() const {
    Dialogs* dialogs = manager.Get();
    return dialogs ? dialogs->UserSettings() : nullptr;
}

void DialogBase::LogEvent(const std::string& name, const std::string& parameterName,
                          const std::string& parameterValue) const {
    if (Dialogs* dialogs = manager.Get()) dialogs->LogEvent(name, parameterName, parameterValue);
}

promo::PromoAppList DialogBase::PromoApps() const {
    Dialogs* dialogs = manager.Get();
    return dialogs ? dialogs->PromoApps() : promo::PromoAppList();
}

services::ISystem* DialogBase::System() const {
    Dialogs* dialogs = manager.Get();
    return dialogs ? dialogs->System() : nullptr;
}

}  // namespace ui::dialogs
