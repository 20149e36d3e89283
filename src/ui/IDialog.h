// Anything the dialog manager can show.
#pragma once

namespace ui::dialogs {

class IDialog {
public:
    virtual ~IDialog() = default;
    virtual void Show() = 0;
};

}  // namespace ui::dialogs
