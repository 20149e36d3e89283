// The rate-us dialog: a rate button that opens the app's store page and a feedback
// button that leads, through the parental gate, to the feedback dialog.
// Main thread only.
#pragma once

#include <string>

#include "ui/DialogBase.h"

namespace ui::dialogs {

class RateUsDialog : public DialogBase {
public:
    // "market://details?id=" + the app's package identifier.
    static std::string StoreUrl();

    // Opens the store page, then closes.
    void RateUs();
    // Closes, then asks for the feedback dialog behind the gate.
    void Feedback();
};

}  // namespace ui::dialogs
