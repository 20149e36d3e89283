/*
 * Switches a dialog's object on or off, then reports the changed screen and plays the matching
 * sound.
 */
#include "ui/DialogBase.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "ui/Dialogs.h"
#include "ui/HubServices.h"

namespace ui::dialogs {

void DialogBase::Show() {
    gameObject().SetActive(true);
    world().ScreenChanged();
    hub::PlaySound(SoundClips::PLOP);
}

void DialogBase::Close() {
    gameObject().SetActive(false);
    world().ScreenChanged();
    // This turns the overlay off, so a show that closes another dialog must set it afterwards.
    if (Dialogs* dialogs = hub::DialogManager()) dialogs->OnDialogClosed();
    hub::PlaySound(SoundClips::CLOSE);
}

}  // namespace ui::dialogs
