// The feedback dialog: one text field; submitting opens the mail program with a message
// to the support address (nothing is sent or stored by the app). Main thread only.
#pragma once

#include <string>

#include "platform/engine/Handle.h"
#include "ui/DialogBase.h"

namespace gui {
class TextInput;
}

namespace ui::dialogs {

class FeedbackDialog : public DialogBase {
public:
    // Set by the template.
    engine::Handle<gui::TextInput> content;

    // Product name + " Ver: " + version + " (Google)".
    static std::string Subject(const std::string& productName, const std::string& version);

    // Ignores an empty message; otherwise opens the mail link, then closes.
    void Submit();
};

}  // namespace ui::dialogs
