// The dialog manager: owns every dialog shown over the main screen (the typed dialogs,
// the parental gate and the generic message dialog), creates each from its template the
// first time it is needed as a hidden child of its own object, and keeps it.
//
// At most one dialog is visible: every show first closes the dialog shown last. The
// plain shows (ShowDialog, ShowGenericDialog, ShowGated) put the parental gate in front
// of the requested dialog or action; the direct ones show it at once. The overlay and isAnyDialogOpened
// go on with every show and off with every close; lastDialogOpened is only replaced.
// The scene hands the manager the hub's services; every dialog it creates reaches them,
// and the manager, through it.
// Main thread only.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/IDialogManager.h"
#include "core/IHubServices.h"
#include "device/SoundClips.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Template.h"
#include "ui/LabelledAction.h"

namespace gui {
class Image;
}

namespace ui::dialogs {

class DialogBase;
class GenericDialog;
class ParentalDialog;
class SettingsDialog;

class Dialogs : public engine::Component, public IDialogManager {
public:
    enum class DialogType : int32_t { Settings = 0, Feedback = 2, RateUs = 3, Promo = 4 };

    // Set by the scene.
    engine::Handle<IHubServices> services;
    engine::Handle<gui::Image> overlay;
    engine::Template feedbackTemplate;
    engine::Template settingsTemplate;
    engine::Template parentalTemplate;
    engine::Template rateUsTemplate;
    engine::Template promoTemplate;
    engine::Template genericTemplate;

    engine::Handle<DialogBase> lastDialogOpened;
    bool isAnyDialogOpened = false;

    // The overlay's enabled flag; setting it changes nothing else.
    bool OverlayStatus() const;
    void SetOverlayStatus(bool on);

    // Creates the typed dialog from its template, hidden; other values create nothing.
    void InitDialog(DialogType type);
    // Each step's order matters (sounds, the gate's request); see the definitions.
    void ShowDialog(DialogType type);
    void ShowDialogDirect(DialogType type);
    // Shows the gate with `action` as its reward: whatever leaves the app or can spend
    // money runs only once a grown-up passed it.
    void ShowGated(std::function<void()> action);
    void ShowGenericDialog(const std::string& head, const std::string& content,
                           const std::vector<misc::LabelledAction>& actions, bool showClose);
    void ShowGenericDialogDirect(const std::string& head, const std::string& content,
                                 const std::vector<misc::LabelledAction>& actions, bool showClose);
    // Closes the message dialog, when there is one: what a choice that only does
    // something runs after it.
    void CloseGenericDialog();
    // The settings on their Grown-ups tab, at once: where a grown-up who passed the gate
    // comes back to after a question or a choice.
    void ShowGrownUpsDirect();
    // Every dialog's close reports here.
    void OnDialogClosed();

    // The created dialogs, absent until first needed.
    DialogBase* dialog(DialogType type) const;
    GenericDialog* genericDialog() const { return _genericDialog.Get(); }
    ParentalDialog* parentalDialog() const { return _parentalDialog.Get(); }

    void Describe(nlohmann::json& out) const override;

    // The hub's services, each doing nothing (or giving nothing) without them.
    void PlaySound(SoundClips clip) const;
    UserSetting* UserSettings() const;
    void LogEvent(const std::string& name, const std::string& parameterName,
                  const std::string& parameterValue) const;
    promo::PromoAppList PromoApps() const;
    services::ISystem* System() const;

protected:
    // Keyboard shortcuts S, F, R and O, each through the gate.
    void Update() override;

private:
    void CloseLastDialog();
    void EnsureParentalDialog();
    // The dialog of kind `Dialog` the template builds, hidden and handed this manager.
    template <class Dialog>
    Dialog* Create(const engine::Template& objectTemplate);

    std::array<engine::Handle<DialogBase>, 5> _dialogs;
    // The Settings slot's dialog as what it is, for the tab it is shown on.
    engine::Handle<SettingsDialog> _settingsDialog;
    engine::Handle<GenericDialog> _genericDialog;
    engine::Handle<ParentalDialog> _parentalDialog;
};

}  // namespace ui::dialogs
