/*
 * Shows the stored switches, writes their changes back, switches between three tabs and runs a
 * slideshow of promoted apps while the dialog is open. Each show reads the settings afresh, paints
 * the switches and restarts the slideshow; closing stops its timer but keeps its position. The
 * slideshow's index, app list and link are shared by the timer step and the tap handler, so a tap
 * follows the app last shown. Other buttons hand over to the dialog manager, the system or the
 * hub's files.
 */
#include "ui/SettingsDialog.h"

#include <nlohmann/json.hpp>

#include "analytics/AnalyticsConst.h"
#include "core/SceneDelegates.h"
#include "files/FileUtils.h"
#include "platform/engine/BindWeak.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/services/Log.h"
#include "platform/services/System.h"
#include "platform/services/Tr.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "settings/UserSetting.h"
#include "ui/Dialogs.h"
#include "ui/RateUsDialog.h"
#include "ui/SetShown.h"

namespace ui::dialogs {

namespace {

using nuv::analytics::AnalyticsConst;

constexpr const char* NEXT_PROMO = "NextPromo";

std::string TrueFalse(bool value) { return value ? "True" : "False"; }

void Paint(const engine::Handle<gui::Text>& text, engine::Color color) {
    if (gui::Text* label = text.Get()) label->color = color;
}
void Paint(const engine::Handle<gui::Image>& image, engine::Color color) {
    if (gui::Image* target = image.Get()) target->color = color;
}
// The widget shows the stored state, so that its next flip stores the opposite of what
// the switch shows.
void Sync(const engine::Handle<gui::Toggle>& toggle, bool on) {
    // Set without notification, so that showing the stored state does not count as a flip by the
    // user.
    if (gui::Toggle* widget = toggle.Get()) widget->SetIsOnWithoutNotify(on);
}
}  // namespace

void SettingsDialog::Show() {
    UserSetting* settings = UserSettings();
    // Without a settings object all three switches show as off.
    const bool music = settings && settings->GetBGMusicVal();
    const bool sounds = settings && settings->GetSoundsVal();
    const bool autoplay = settings && settings->GetAutoPlayVal();
    services::Log::Info(TrueFalse(music) + "+" + TrueFalse(sounds) + "=" + TrueFalse(autoplay));

    ToggleState(music, t_bgmusic_bg.Get(), t_bgmusic_c.Get(), t_bgmusic.Get());
    ToggleState(sounds, t_music_bg.Get(), t_music_c.Get(), t_music.Get());
    ToggleState(autoplay, t_autoplay_bg.Get(), t_autoplay_c.Get(), t_autoplay.Get());
    Sync(t_bgmusic, music);
    Sync(t_music, sounds);
    Sync(t_autoplay, autoplay);

    gui::Image* promoImage = promo.Get();
    // Looked up before InitPromo, whose immediate first step already triggers this animator.
    _promoAnim =
        engine::Handle<gui::Animator>(promoImage ? promoImage->GetComponent<gui::Animator>() : nullptr);
    ShowVersion();
    DialogBase::Show();
    InitPromo();
}

void SettingsDialog::Close() {
    DialogBase::Close();
    // The index is left alone, so the next show carries on from it.
    CancelInvoke(NEXT_PROMO);
}

void SettingsDialog::ShowVersion() {
    services::ISystem* system = System();
    if (gui::Text* label = version_label.Get())
        label->SetText("v " + (system ? system->Version() : std::string()));
}

void SettingsDialog::ToggleState(bool state, gui::Image* bg, gui::Image* check, gui::Toggle*) {
    if (bg) bg->color = state ? check_color : uncheck_color;
    // The mark changes sides through the x of its pivot; y stays at the middle.
    if (check) check->gameObject().transform.pivot = {state ? TOGGLE_ON_ANCHOR_X : TOGGLE_OFF_ANCHOR_X, 0.5f};
}

// The tab must be 0 (settings), 1 (others) or 2 (grown-ups): the last line uses it as an array
// index unchecked. The table holds references, so painting and hiding act on the dialog's own
// handles.
void SettingsDialog::SelectTab(int tab) {
    const struct {
        engine::Handle<gui::Text>& label;
        engine::Handle<gui::Image>& bg;
        engine::Handle<engine::SceneObject>& panel;
    } tabs[] = {{settings_label, settings_bg, settings_panel},
                {others_label, others_bg, others_panel},
                {grownups_label, grownups_bg, grownups_panel}};
    for (int i = 0; i < 3; ++i) {
        Paint(tabs[i].label, i == tab ? label_active_color : label_inactive_color);
        Paint(tabs[i].bg, i == tab ? label_active_bg_color : label_inactive_bg_color);
    }
    // The shown panel goes last, so that only one is ever on at a time.
    for (int i = 0; i < 3; ++i)
        if (i != tab) SetShown(tabs[i].panel, false);
    SetShown(tabs[tab].panel, true);
}

void SettingsDialog::ShowSettings() { SelectTab(0); }

void SettingsDialog::ShowOthers() { SelectTab(1); }

void SettingsDialog::ShowGrownUps() { SelectTab(2); }

void SettingsDialog::ToggleBackgroundMusic(gui::Toggle& toggleRef) {
    // The widget has flipped by now, so this is the new state. It is painted even when there is no
    // settings object to store it in.
    const bool on = toggleRef.isOn();
    ToggleState(on, t_bgmusic_bg.Get(), t_bgmusic_c.Get(), &toggleRef);
    if (UserSetting* settings = UserSettings()) settings->SetBGMusicVal(on);
    LogEvent(AnalyticsConst::MUSIC_CLICK, "1", "");
}

// This switch stands for the sound effects, not the background music: it stores the sounds value,
// the one Show reads for the same widget.
void SettingsDialog::ToggleMusic(gui::Toggle& toggleRef) {
    const bool on = toggleRef.isOn();
    ToggleState(on, t_music_bg.Get(), t_music_c.Get(), &toggleRef);
    if (UserSetting* settings = UserSettings()) settings->SetSoundsVal(on);
    LogEvent(AnalyticsConst::SOUND_CLICKED, "1", "");
}

void SettingsDialog::ToggleAutoplay(gui::Toggle& toggleRef) {
    const bool on = toggleRef.isOn();
    ToggleState(on, t_autoplay_bg.Get(), t_autoplay_c.Get(), &toggleRef);
    if (UserSetting* settings = UserSettings()) settings->SetAutoPlayVal(on);
}

void SettingsDialog::ClickDeleteAllVideos() {
    Dialogs* dialogs = manager.Get();
    if (!dialogs) return;
    // Nothing is deleted yet: only a tap on Delete runs the bound method, and the flag after it
    // marks that button as destructive. Cancel has no action and just closes the question.
    dialogs->ShowGenericDialogDirect(
        N_("Delete?"), N_("Are you sure you want to delete all videos?"),
        {misc::LabelledAction(N_("Delete"), engine::BindWeak(this, &SettingsDialog::DeleteAllVideos), true),
         misc::LabelledAction(N_("Cancel"), nullptr)},
        false);
}

// The reloaded main scene finds no cached video; this dialog goes with the old scene.
void SettingsDialog::DeleteAllVideos() {
    if (IHubServices* hub = Hub()) {
        const FileUtils& files = hub->files();
        files.DeleteFolder(files.GetCacheRootPath());
    }
    // Comes after the deletion, so that the new scene starts from the emptied cache. Without a hub
    // the scene is reloaded all the same.
    world().LoadScene(SceneDelegates::MAIN_SCENE_NAME);
}

// The settings were reached through the gate, so the feedback dialog opens directly.
void SettingsDialog::AskForFeedback() {
    // Closing must come first: a close reported after the feedback dialog opened would switch off
    // that dialog's overlay.
    Close();
    if (Dialogs* dialogs = manager.Get()) dialogs->ShowDialogDirect(Dialogs::DialogType::Feedback);
}

void SettingsDialog::ClickRateUs() {
    if (services::ISystem* system = System()) system->OpenURL(RateUsDialog::StoreUrl());
}

// The link comes from the downloaded catalogue; the opener refuses what is not a web or
// store page.
void SettingsDialog::ClickPromo() {
    // The link stays empty until the slideshow has met an app, and a tap does nothing until then.
    if (_promoUrl.empty()) return;
    if (services::ISystem* system = System()) system->OpenURL(_promoUrl);
}

void SettingsDialog::ClickUrl(const std::string& url) {
    if (services::ISystem* system = System()) system->OpenURL(url);
    // The privacy event is logged whatever address was passed in.
    LogEvent(AnalyticsConst::PRIVACY_CLICKED, "1", "");
    services::Log::Info("Privacy clicked");
}

// The first step runs at once, so a show starts on the app after the one kept from the
// previous show.
void SettingsDialog::InitPromo() {
    _promoApps = PromoApps();
    if (_promoApps.empty()) return;
    // The new list may be shorter than the one the index was kept for. An index of 4 with three
    // apps falls back to 0, and the step below then shows app 1.
    if (static_cast<size_t>(_currentPromoIndex) >= _promoApps.size()) _currentPromoIndex = 0;
    // Gives the link a value before the first step, which leaves it untouched when it lands on a
    // null entry.
    if (const auto& app = _promoApps[static_cast<size_t>(_currentPromoIndex)]) _promoUrl = app->googleUrl;
    // A show without a close in between would otherwise leave the earlier timer running beside the
    // new one.
    CancelInvoke(NEXT_PROMO);
    NextPromo();
    // The first repeat waits a full period, because the step above has just run.
    InvokeRepeating(NEXT_PROMO, PROMO_DURATION, PROMO_DURATION, [this] { NextPromo(); });
}

void SettingsDialog::NextPromo() {
    if (_promoApps.empty()) return;
    // Wraps at the end of the list: with three apps, index 2 goes to 0. With a single app it stays
    // at 0.
    _currentPromoIndex = static_cast<int>((static_cast<size_t>(_currentPromoIndex) + 1) % _promoApps.size());
    const auto& app = _promoApps[static_cast<size_t>(_currentPromoIndex)];
    // The index has already moved on, so a null entry keeps the previous picture and link for one
    // period and the next step goes past it.
    if (!app) return;
    if (gui::Image* image = promo.Get()) image->sprite = app->thumbnail();
    // Changed together with the picture, so that a tap opens the app on display.
    _promoUrl = app->googleUrl;
    if (gui::Animator* animator = _promoAnim.Get()) animator->SetTrigger("open");
}

void SettingsDialog::Describe(nlohmann::json& out) const {
    out["currentPromoIndex"] = _currentPromoIndex;
    out["promoUrl"] = _promoUrl;
    const gui::Text* version = version_label.Get();
    out["version"] = version ? version->text() : "";
    const engine::SceneObject* others = others_panel.Get();
    out["tab"] = others && others->activeSelf() ? "Others" : "Settings";
}

}  // namespace ui::dialogs
