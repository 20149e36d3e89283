// The feedback dialog: one text field; submitting opens the mail program with a message
// to the support address (nothing is sent or stored by the app). Submitting nothing shows
// a hint instead, until the next show. Main thread only.
#pragma once

#include <string>

#include "platform/engine/Handle.h"
#include "ui/DialogBase.h"

namespace engine {
class SceneObject;
}
namespace gui {
class TextInput;
}

namespace ui::dialogs {

class FeedbackDialog : public DialogBase {
public:
    // Set by the template.
    engine::Handle<gui::TextInput> content;
    // Shown when an empty message is submitted.
    engine::Handle<engine::SceneObject> hint;

    // Product name + " Ver: " + version + " (Google)".
    static std::string Subject(const std::string& productName, const std::string& version);

    // An empty message shows the hint; otherwise opens the mail link, then closes.
    void Submit();
    void Show() override;
};

}  // namespace ui::dialogs
