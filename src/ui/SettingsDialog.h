// The grown-ups' settings page, on three tabs (Settings, Others, Grown-ups): switches for background
// music, sound effects and autoplay that store the user settings at once, delete all
// videos (after a confirmation), rate, feedback, web links, the version, and a thumbnail
// of the maker's other apps that changes every PROMO_DURATION seconds while the dialog is
// shown and opens the shown app's store page. Every show starts on the Settings tab.
// Main thread only.
#pragma once

#include <string>

#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "promo/PromoApp.h"
#include "ui/DialogBase.h"

namespace engine {
class SceneObject;
}
namespace gui {
class Animator;
class Image;
class Text;
class Toggle;
}  // namespace gui

namespace ui::dialogs {

class Dialogs;

class SettingsDialog : public DialogBase {
public:
    static constexpr float PROMO_DURATION = 5.0f;
    static constexpr float TOGGLE_OFF_ANCHOR_X = 0.06f;
    static constexpr float TOGGLE_ON_ANCHOR_X = 0.94f;

    // Set by the template.
    engine::Color label_active_color, label_inactive_color;
    engine::Color label_active_bg_color, label_inactive_bg_color;
    engine::Handle<gui::Text> settings_label, others_label, grownups_label;
    engine::Handle<gui::Text> version_label;
    engine::Handle<gui::Image> settings_bg, others_bg, grownups_bg;
    engine::Handle<engine::SceneObject> settings_panel, others_panel, grownups_panel;
    engine::Handle<gui::Image> promo;
    engine::Color check_color, uncheck_color;
    engine::Handle<gui::Toggle> t_music, t_bgmusic, t_autoplay;
    engine::Handle<gui::Image> t_bgmusic_bg, t_music_bg, t_autoplay_bg;
    engine::Handle<gui::Image> t_bgmusic_c, t_music_c, t_autoplay_c;

    // Paints the switches from the stored settings, shows the version, then the base show,
    // then starts the promo rotation.
    void Show() override;
    // The base close, then the rotation stops.
    void Close() override;

    void ShowSettings();
    void ShowOthers();
    // The grown-ups' tab: screen time, resume, what was watched and the cached videos.
    void ShowGrownUps();
    void ToggleBackgroundMusic(gui::Toggle& toggleRef);
    void ToggleMusic(gui::Toggle& toggleRef);
    void ToggleAutoplay(gui::Toggle& toggleRef);
    void ClickDeleteAllVideos();
    void AskForFeedback();
    void ClickRateUs();
    void RateUs() { ClickRateUs(); }
    void ClickPromo();
    void ClickUrl(const std::string& url);

    int currentPromoIndex() const { return _currentPromoIndex; }
    const std::string& promoUrl() const { return _promoUrl; }
    void Describe(nlohmann::json& out) const override;

protected:
    void OnDisable() override { ShowSettings(); }

private:
    // 0 Settings, 1 Others, 2 Grown-ups.
    void SelectTab(int tab);
    void ShowVersion();
    // The `toggle` argument is unused: the knob's pivot and the background say the state.
    void ToggleState(bool state, gui::Image* bg, gui::Image* check, gui::Toggle* toggle);
    void InitPromo();
    void NextPromo();
    void DeleteAllVideos();

    promo::PromoAppList _promoApps;
    int _currentPromoIndex = 0;
    std::string _promoUrl;
    engine::Handle<gui::Animator> _promoAnim;
};

}  // namespace ui::dialogs
