/*
 * Opens the main screen's dialogs through the dialog manager and turns a window close request into
 * the quit question. The click handlers share one flag, which records whether the parental gate
 * was last asked for on behalf of quitting. The close handler reads that flag and the dialog
 * opened last to tell a repeated request from a new one, and a new one goes down the same path as
 * the Quit button. The subscription taken at start is kept so that it can be removed on
 * destruction.
 */
#include "ui/MainInteractables.h"

#include "analytics/AnalyticsConst.h"
#include "platform/engine/BindWeak.h"
#include "platform/engine/World.h"
#include "platform/services/Log.h"
#include "platform/services/System.h"
#include "platform/services/Tr.h"
#include "platform/ui/Text.h"
#include "ui/Dialogs.h"
#include "ui/GenericDialog.h"
#include "ui/ParentalDialog.h"

namespace ui {

using dialogs::Dialogs;
using nuv::analytics::AnalyticsConst;

void MainInteractables::OnDestroy() { world().closeRequested.Remove(_closeRequests); }

void MainInteractables::Start() {
    _closeRequests = world().closeRequested.Add(engine::BindWeak(this, &MainInteractables::OnCloseRequested));
}

void MainInteractables::ClickSettings() {
    services::Log::Info("settings button clicked");
    // Cleared before the dialog is asked for: a close request arriving at this gate must not pass
    // for a repeat of the quit question.
    _gateAsksToQuit = false;
    if (Dialogs* dialogs = dialogManager.Get()) {
        dialogs->ShowDialog(Dialogs::DialogType::Settings);
        dialogs->LogEvent(AnalyticsConst::SETTINGS_CLICKED, "", "");
    }
    services::Log::Info("after settings analtics");
}

void MainInteractables::ClickRateUs() {
    _gateAsksToQuit = false;
    if (Dialogs* dialogs = dialogManager.Get()) dialogs->ShowDialog(Dialogs::DialogType::RateUs);
    services::Log::Info("Rate us button clicked!!!!!!!!!!!");
}

// The more-apps dialog leads to store pages, so it is gated like every way out.
void MainInteractables::ClickPromo() {
    _gateAsksToQuit = false;
    if (Dialogs* dialogs = dialogManager.Get()) dialogs->ShowDialog(Dialogs::DialogType::Promo);
}

void MainInteractables::OnCloseRequested() {
    Dialogs* dialogs = dialogManager.Get();
    if (!dialogs) return;
    if (dialogs->isAnyDialogOpened) {
        const dialogs::DialogBase* last = dialogs->lastDialogOpened.Get();
        const dialogs::GenericDialog* generic = dialogs->genericDialog();
        if (last && last == dialogs->parentalDialog() && _gateAsksToQuit) return;
        // The generic dialog serves other questions too, such as "Delete?", so its title decides.
        // The comparison needs the translated title, since that is what the label shows.
        if (last && generic && last == generic && generic->head && generic->head->text() == Tr("Quit?"))
            return;
    }
    ClickQuit();
}

void MainInteractables::ClickQuit() {
    Dialogs* dialogs = dialogManager.Get();
    if (!dialogs) return;
    _gateAsksToQuit = true;
    // Yes depends on the hub services alone, held weakly, and not on this object.
    auto quit = engine::BindWeak(dialogs->services, [](IHubServices* hub) {
        if (services::ISystem* system = hub->system()) system->Quit();
    });
    dialogs->ShowGenericDialog(
        N_("Quit?"), N_("Are you sure you want to quit?"),
        {misc::LabelledAction(N_("Yes"), quit), misc::LabelledAction(N_("Cancel"), nullptr)}, false);
}

}  // namespace ui
