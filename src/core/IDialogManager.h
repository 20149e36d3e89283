// The main scene's dialog manager as the hub knows it: the hub keeps the manager for the
// screens that ask for it and never opens a dialog itself, so it needs nothing of the
// manager but its life. The screens implement it.
#pragma once

class IDialogManager {
public:
    virtual ~IDialogManager() = default;
};
