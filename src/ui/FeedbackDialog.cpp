#include "ui/FeedbackDialog.h"

#include "BuildConfig.h"
#include "platform/services/System.h"
#include "platform/ui/TextInput.h"
#include "ui/HubServices.h"
#include "ui/MailLink.h"

namespace ui::dialogs {

std::string FeedbackDialog::Subject(const std::string& productName, const std::string& version) {
    return productName + " Ver: " + version + " (Google)";
}

void FeedbackDialog::Submit() {
    const gui::TextInput* input = content.Get();
    if (!input || input->text().empty()) return;
    if (services::ISystem* system = hub::System()) {
        const std::string subject = Subject(system->ProductName(), system->Version());
        system->OpenURL(MailLink(build_config::SUPPORT_EMAIL, subject, input->text()));
    }
    Close();
}

}  // namespace ui::dialogs
