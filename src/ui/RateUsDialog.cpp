/*
 * Leads from the rate-us dialog to the store page or the feedback dialog.
 */
#include "ui/RateUsDialog.h"

#include "BuildConfig.h"
#include "platform/services/System.h"
#include "ui/Dialogs.h"

namespace ui::dialogs {

std::string RateUsDialog::StoreUrl() {
    return std::string("market://details?id=") + build_config::PACKAGE_ID;
}

void RateUsDialog::RateUs() {
    if (services::ISystem* system = System()) system->OpenURL(StoreUrl());
    Close();
}

void RateUsDialog::Feedback() {
    // Closed first, so that the manager gets this close before another dialog opens.
    Close();
    if (Dialogs* dialogs = manager.Get()) dialogs->ShowDialog(Dialogs::DialogType::Feedback);
}

}  // namespace ui::dialogs
