// The common show and close of every dialog: showing activates the dialog's object and
// plays PLOP; closing deactivates it, tells the dialog manager that created it and plays
// CLOSE.
// Dialogs are created hidden from templates by the manager and only hidden afterwards.
// Main thread only.
#pragma once

#include <string>

#include "core/IHubServices.h"
#include "device/SoundClips.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "promo/PromoApp.h"
#include "ui/IDialog.h"

class UserSetting;

namespace services {
class ISystem;
}

namespace ui::dialogs {

class Dialogs;

class DialogBase : public engine::Component, public IDialog {
public:
    // Virtual so that the manager's "close the last dialog" runs a dialog's own close.
    virtual void Close();
    void Show() override;

    // Set by the manager that creates the dialog.
    engine::Handle<Dialogs> manager;

protected:
    // The hub's services through the manager; nothing without one.
    IHubServices* Hub() const;
    void PlaySound(SoundClips clip) const;
    UserSetting* UserSettings() const;
    void LogEvent(const std::string& name, const std::string& parameterName,
                  const std::string& parameterValue) const;
    promo::PromoAppList PromoApps() const;
    services::ISystem* System() const;
};

}  // namespace ui::dialogs
