/*
 * Creates dialogs on demand and switches between them. A gated show stores the request in the
 * parental gate and shows the gate; the stored action later leads to a direct show, which puts the
 * requested dialog in the gate's place. Each show closes the previous dialog before it turns the
 * overlay and isAnyDialogOpened on, because that close reports to OnDialogClosed, which turns both
 * off. lastDialogOpened ties the shows together: it names the dialog the next show has to close.
 */
#include "ui/Dialogs.h"

#include <nlohmann/json.hpp>
#include <optional>

#include "analytics/AnalyticsScript.h"
#include "device/Sounds.h"
#include "platform/engine/BindWeak.h"
#include "platform/engine/Input.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/services/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextInput.h"
#include "ui/DialogBase.h"
#include "ui/GenericDialog.h"
#include "ui/ParentalDialog.h"
#include "ui/SettingsDialog.h"

namespace ui::dialogs {

namespace {
// The slot of a typed dialog; nullptr for a value outside the enumeration's range.
template <class Slots>
auto* Slot(Slots& slots, Dialogs::DialogType type) {
    // A negative value becomes a huge size_t, so the one comparison below rejects both ends of the
    // range.
    auto index = static_cast<size_t>(type);
    return index < slots.size() ? &slots[index] : nullptr;
}
}  // namespace

void Dialogs::PlaySound(SoundClips clip) const {
    if (IHubServices* hub = services.Get())
        if (Sounds* sounds = hub->sounds()) sounds->PlayAudio(clip);
}

UserSetting* Dialogs::UserSettings() const {
    IHubServices* hub = services.Get();
    return hub ? hub->usersettings() : nullptr;
}

void Dialogs::LogEvent(const std::string& name, const std::string& parameterName,
                       const std::string& parameterValue) const {
    if (IHubServices* hub = services.Get())
        if (AnalyticsScript* analytics = hub->analytics())
            analytics->LogEvent(name, parameterName, parameterValue);
}

promo::PromoAppList Dialogs::PromoApps() const {
    IHubServices* hub = services.Get();
    return hub ? hub->promoApps() : promo::PromoAppList();
}

services::ISystem* Dialogs::System() const {
    IHubServices* hub = services.Get();
    return hub ? hub->system() : nullptr;
}

bool Dialogs::OverlayStatus() const {
    const gui::Image* image = overlay.Get();
    return image && image->enabled();
}

void Dialogs::SetOverlayStatus(bool on) {
    if (gui::Image* image = overlay.Get()) image->SetEnabled(on);
}

// Null for a value out of range as well as for a dialog not created yet.
DialogBase* Dialogs::dialog(DialogType type) const {
    auto* slot = Slot(_dialogs, type);
    return slot ? slot->Get() : nullptr;
}

// Returns null after logging when the template is unset or its object lacks the wanted component,
// so callers must be ready for an empty handle.
template <class Dialog>
Dialog* Dialogs::Create(const engine::Template& objectTemplate) {
    if (!objectTemplate) {
        services::Log::Error("dialog template missing");
        return nullptr;
    }
    engine::SceneObject& object = world().Instantiate(objectTemplate, gameObject());
    // A dialog waits hidden for its first Show, whatever the template left it as.
    if (object.activeSelf()) object.SetActive(false);
    auto* created = object.GetComponent<Dialog>();
    if (!created) {
        services::Log::Error("dialog template without a dialog: " + object.name);
        return nullptr;
    }
    // Without this handle the dialog could neither report its close nor reach sounds, settings or
    // analytics.
    created->manager = engine::Handle<Dialogs>(this);
    return created;
}

// Does not look for an existing dialog: calling it again replaces the slot's handle, so the shows
// check dialog(type) first.
void Dialogs::InitDialog(DialogType type) {
    auto* slot = Slot(_dialogs, type);
    if (!slot) return;
    DialogBase* created = nullptr;
    switch (type) {
        case DialogType::Settings: {
            auto* settings = Create<SettingsDialog>(settingsTemplate);
            // Stored twice, here with its own type for ShowGrownUpsDirect and below in the common
            // slot.
            _settingsDialog = engine::Handle<SettingsDialog>(settings);
            created = settings;
            break;
        }
        case DialogType::Feedback:
            created = Create<DialogBase>(feedbackTemplate);
            break;
        case DialogType::RateUs:
            created = Create<DialogBase>(rateUsTemplate);
            break;
        case DialogType::Promo:
            created = Create<DialogBase>(promoTemplate);
            break;
        // Reached for 1, which lies inside the five slots but names no dialog; its slot stays
        // empty.
        default:
            return;
    }
    *slot = engine::Handle<DialogBase>(created);
}

void Dialogs::EnsureParentalDialog() {
    // After a failed creation the handle is still empty, so the next gated show tries again.
    if (!_parentalDialog)
        _parentalDialog = engine::Handle<ParentalDialog>(Create<ParentalDialog>(parentalTemplate));
}

// Runs even when the last dialog is already closed, so its close sound plays again.
void Dialogs::CloseLastDialog() {
    // The handle is not cleared after the close, so each show must set it to its own dialog.
    DialogBase* last = lastDialogOpened.Get();
    if (!last) return;
    last->Close();
    services::Log::Info("closed" + last->gameObject().name);
}

// Gate first: the gate and then the requested dialog are created, hidden, before the
// gate shows with the direct show of the dialog as its reward.
void Dialogs::ShowDialog(DialogType type) {
    EnsureParentalDialog();
    // Created now although it is shown only after the gate; ShowDialogDirect then finds it in its
    // slot.
    if (!dialog(type)) InitDialog(type);
    ShowGated(engine::BindWeak(this, &Dialogs::ShowDialogDirect, type));
}

void Dialogs::ShowGated(std::function<void()> action) {
    EnsureParentalDialog();
    ParentalDialog* gate = _parentalDialog.Get();
    // Without a gate the action is dropped rather than run ungated, and the current dialog stays
    // open.
    if (!gate) return;
    // Comes before the new request is stored: if the gate itself was shown last, it is closed with
    // its old request and only then given the new one.
    CloseLastDialog();
    lastDialogOpened = engine::Handle<DialogBase>(gate);
    gate->_requestedAction = std::move(action);
    gate->Show();
    // Must follow CloseLastDialog, whose close has just turned the overlay off.
    SetOverlayStatus(true);
    isAnyDialogOpened = true;
}

void Dialogs::ShowDialogDirect(DialogType type) {
    if (!dialog(type)) InitDialog(type);
    DialogBase* target = dialog(type);
    // Checked before anything closes, so a dialog that cannot be created leaves the current one on
    // screen.
    if (!target) return;
    // Closing first also plays CLOSE before the PLOP of the new dialog. If the target was itself
    // the last dialog, it is hidden and shown again.
    CloseLastDialog();
    target->Show();
    SetOverlayStatus(true);
    isAnyDialogOpened = true;
    lastDialogOpened = engine::Handle<DialogBase>(target);
}

void Dialogs::ShowGenericDialog(const std::string& head, const std::string& content,
                                const std::vector<misc::LabelledAction>& actions, bool showClose) {
    // The whole message travels with the request, and the dialog is filled only when the gate runs
    // it; until then an earlier message stays in place.
    ShowGated(engine::BindWeak(this, &Dialogs::ShowGenericDialogDirect, head, content, actions, showClose));
}

void Dialogs::ShowGenericDialogDirect(const std::string& head, const std::string& content,
                                      const std::vector<misc::LabelledAction>& actions, bool showClose) {
    // One instance serves every message, so each show refills it.
    if (!_genericDialog)
        _genericDialog = engine::Handle<GenericDialog>(Create<GenericDialog>(genericTemplate));
    GenericDialog* generic = _genericDialog.Get();
    if (!generic) return;
    CloseLastDialog();
    lastDialogOpened = engine::Handle<DialogBase>(generic);
    // Filled after the old dialog is closed and before the show, so the new text never appears in
    // a message that is still open.
    generic->SetContent(head, content, actions, showClose);
    generic->Show();
    SetOverlayStatus(true);
    isAnyDialogOpened = true;
}

void Dialogs::CloseGenericDialog() {
    if (GenericDialog* generic = _genericDialog.Get()) generic->Close();
}

void Dialogs::ShowGrownUpsDirect() {
    ShowDialogDirect(DialogType::Settings);
    // The settings are shown first and the tab is switched afterwards; the handle is empty if they
    // could not be created.
    if (SettingsDialog* settings = _settingsDialog.Get()) settings->ShowGrownUps();
}

// Leaves lastDialogOpened alone, so that handle may name a hidden dialog.
void Dialogs::OnDialogClosed() {
    SetOverlayStatus(false);
    isAnyDialogOpened = false;
}

void Dialogs::Update() {
    const engine::Input& input = world().input();
    // The first match in the order S, F, R, O wins: with S and F pressed in the same frame only
    // Settings is requested.
    std::optional<DialogType> shortcut;
    if (input.GetKeyDown(engine::KeyFromChar('s')))
        shortcut = DialogType::Settings;
    else if (input.GetKeyDown(engine::KeyFromChar('f')))
        shortcut = DialogType::Feedback;
    else if (input.GetKeyDown(engine::KeyFromChar('r')))
        shortcut = DialogType::RateUs;
    else if (input.GetKeyDown(engine::KeyFromChar('o')))
        shortcut = DialogType::Promo;
    // Only a frame with a shortcut key down looks for a focused field: the search walks
    // every dialog's tree.
    if (!shortcut) return;
    // Letters typed into a text field (the feedback message) are text, not shortcuts.
    for (const gui::TextInput* field : gameObject().GetComponentsInChildren<gui::TextInput>())
        if (field->isFocused()) return;
    ShowDialog(*shortcut);
}

// lastDialogOpened keeps its name after a close, so read it together with isAnyDialogOpened.
void Dialogs::Describe(nlohmann::json& out) const {
    out["isAnyDialogOpened"] = isAnyDialogOpened;
    out["overlay"] = OverlayStatus();
    const DialogBase* last = lastDialogOpened.Get();
    out["lastDialogOpened"] = last ? last->gameObject().name : "";
}

}  // namespace ui::dialogs
