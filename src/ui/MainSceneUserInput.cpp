/*
 * Turns the back key and primary presses on the main screen into actions. A back press closes the
 * dialog opened last or, with none open, raises the quit question and marks an exit as requested.
 * That mark lets a quick second press skip the question, until the base class's repeat timer runs
 * out and clears it.
 */
#include "ui/MainSceneUserInput.h"

#include "platform/engine/BindWeak.h"
#include "platform/engine/World.h"
#include "platform/services/System.h"
#include "platform/services/Tr.h"
#include "ui/DialogBase.h"
#include "ui/Dialogs.h"

using ui::dialogs::DialogBase;
using ui::dialogs::Dialogs;

void MainSceneUserInput::OnEscapePress(int repeatCount) {
    // Both conditions count: after a press that only closed a dialog, a quick second one has
    // repeatCount above 0 but no exit request, so it asks first.
    if (repeatCount > 0 && _exitRequested) {
        NativeQuitApp();
        return;
    }
    Dialogs* dialogs = dialogManager.Get();
    if (!dialogs) return;
    if (!dialogs->isAnyDialogOpened) {
        RequestExit();
    } else if (DialogBase* last = dialogs->lastDialogOpened.Get()) {
        last->Close();
    }
}

void MainSceneUserInput::RequestExit() {
    _exitRequested = true;
    Dialogs* dialogs = dialogManager.Get();
    if (!dialogs) return;
    dialogs->ShowGenericDialog(
        N_("Quit?"), N_("Are you sure you want to quit?"),
        {misc::LabelledAction(N_("Yes"), engine::BindWeak(this, &MainSceneUserInput::NativeQuitApp)),
         misc::LabelledAction(N_("Cancel"), nullptr)},
        false);
}

void MainSceneUserInput::NativeQuitApp() {
    if (Dialogs* dialogs = dialogManager.Get())
        if (services::ISystem* system = dialogs->System()) system->MoveTaskToBack();
}

void MainSceneUserInput::OnMouseButtonDown() {
    if (onMouseDown.empty()) return;
    const engine::Input& input = world().input();
    engine::Vec2 position = input.mousePosition();
    // A touch that has just begun overrides the mouse position; the first one found wins.
    for (const engine::Touch& touch : input.touches()) {
        if (touch.phase == engine::TouchPhase::Began) {
            position = touch.position;
            break;
        }
    }
    onMouseDown.Invoke({position.x, position.y, 0});
}
