#include "player/PlayerSceneUserInput.h"

#include "player/VideoSceneUIManager.h"
#include "ui/DialogBase.h"
#include "ui/Dialogs.h"

// A dialog shown over the player (the gate from a shortcut, a push offer) lies on top,
// so it closes first.
void PlayerSceneUserInput::OnEscapePress(int) {
    if (ui::dialogs::Dialogs* dialogs = dialogManager.Get(); dialogs && dialogs->isAnyDialogOpened) {
        if (ui::dialogs::DialogBase* last = dialogs->lastDialogOpened.Get()) {
            last->Close();
            return;
        }
    }
    if (VideoSceneUIManager* manager = videoSceneUIManager.Get()) manager->OnHomeButtonClicked();
}
