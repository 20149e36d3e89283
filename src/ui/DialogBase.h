// The common show and close of every dialog: showing activates the dialog's object and
// plays PLOP; closing deactivates it, tells the hub's dialog manager and plays CLOSE.
// Dialogs are created hidden from templates by the manager and only hidden afterwards.
// Main thread only.
#pragma once

#include "platform/engine/Component.h"
#include "ui/IDialog.h"

namespace ui::dialogs {

class DialogBase : public engine::Component, public IDialog {
public:
    // Virtual so that the manager's "close the last dialog" runs a dialog's own close.
    virtual void Close();
    void Show() override;
};

}  // namespace ui::dialogs
