/*
 * Checks the typed message and hands it to the system as a mail link; an empty one brings up the
 * hint and keeps the dialog open.
 */
#include "ui/FeedbackDialog.h"

#include "BuildConfig.h"
#include "platform/engine/SceneObject.h"
#include "platform/services/System.h"
#include "platform/ui/TextInput.h"
#include "ui/MailLink.h"

namespace ui::dialogs {

// "Puzzle" and "1.2" give "Puzzle Ver: 1.2 (Google)".
std::string FeedbackDialog::Subject(const std::string& productName, const std::string& version) {
    return productName + " Ver: " + version + " (Google)";
}

void FeedbackDialog::Show() {
    // Clears the hint left by an earlier empty submit.
    if (auto* shown = hint.Get()) shown->SetActive(false);
    DialogBase::Show();
}

void FeedbackDialog::Submit() {
    const gui::TextInput* input = content.Get();
    if (!input) return;
    // Only zero characters count as empty; a single space is sent.
    if (input->text().empty()) {
        if (auto* shown = hint.Get()) shown->SetActive(true);
        return;
    }
    if (services::ISystem* system = System()) {
        const std::string subject = Subject(system->ProductName(), system->Version());
        system->OpenURL(MailLink(build_config::SUPPORT_EMAIL, subject, input->text()));
    }
    Close();
}

}  // namespace ui::dialogs
