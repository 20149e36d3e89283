/*
 * Tests the settings dialog: its three switches, its tabs, links and version label, the deletion
 * of cached videos and the rotating promo image. Most tests call Open(), which shows the dialog
 * past the gate, then tap objects by path and compare what is painted with what UserSetting, the
 * analytics recorder, the file system or the list of opened links holds. Stored settings and the
 * version are set before Open(), because the dialog reads them when it is shown. Confirming a
 * deletion rebuilds the scene, after which references to the old dialog or manager must not be
 * used.
 */
#include "ui/SettingsDialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "BuildConfig.h"
#include "core/Master.h"
#include "files/FileUtils.h"
#include "platform/engine/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "promo/PromoApp.h"
#include "settings/UserSetting.h"
#include "support/DialogsFixture.h"
#include "support/LogCapture.h"
#include "ui/Dialogs.h"
#include "ui/GenericDialog.h"

namespace {

using ui::dialogs::SettingsDialog;
using Type = ui::dialogs::Dialogs::DialogType;
using Event = support::RecordingAnalytics::Event;

// Ends in a slash so that a child's name can be appended as it is.
constexpr const char* PANEL = "Dialogs/SettingsDialog/Panel/";

class SettingsDialogTest : public support::DialogsTest {
protected:
    void SetUp() override { Start(); }

    // The dialog is looked up after the show, and the cast result is dereferenced unchecked, so a
    // dialog of another type would crash the test. The reference belongs to the current manager
    // and does not outlive a scene reload.
    SettingsDialog& Open() {
        dialogs().ShowDialogDirect(Type::Settings);
        return *dynamic_cast<SettingsDialog*>(dialogs().dialog(Type::Settings));
    }
    UserSetting& settings() { return *Master::instance()->usersettings(); }
    // Reads a switch from its background colour and checks that the knob's pivot agrees. A colour
    // that is neither the checked nor the unchecked one would return false like a switch that is
    // off, so the second expectation makes it fail instead.
    bool ShownOn(gui::Image& bg, gui::Image& knob, const SettingsDialog& d) {
        const bool on = bg.color == d.check_color;
        EXPECT_EQ(knob.gameObject().transform.pivot.x,
                  on ? SettingsDialog::TOGGLE_ON_ANCHOR_X : SettingsDialog::TOGGLE_OFF_ANCHOR_X);
        EXPECT_TRUE(on || bg.color == d.uncheck_color);
        return on;
    }
};

TEST_F(SettingsDialogTest, ShowPaintsTheSwitchesFromTheStoredSettings) {
    settings().SetBGMusicVal(false);
    settings().SetSoundsVal(true);
    settings().SetAutoPlayVal(false);
    support::LogCapture log;
    SettingsDialog& d = Open();
    // The names mislead: the t_bgmusic pair shows the background music setting, while the t_music
    // pair shows the sounds setting. Giving sounds a different value from the other two exposes a
    // mix-up with either.
    EXPECT_FALSE(ShownOn(*d.t_bgmusic_bg, *d.t_bgmusic_c, d));
    EXPECT_TRUE(ShownOn(*d.t_music_bg, *d.t_music_c, d));
    EXPECT_FALSE(ShownOn(*d.t_autoplay_bg, *d.t_autoplay_c, d));
    const auto lines = log.lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "False+True=False"), lines.end());
}

TEST_F(SettingsDialogTest, EachSwitchFlipsWhatItShowsStoresItAndReportsIt) {
    const struct {
        const char* path;
        // A pointer to the getter lets one loop body read whichever setting the row is about.
        bool (UserSetting::*stored)();
        const char* event;
    } switches[] = {{"SettingsPanel/BGMusic", &UserSetting::GetBGMusicVal, "music_clicked"},
                    {"SettingsPanel/Sounds", &UserSetting::GetSoundsVal, "sound_clicked"},
                    {"SettingsPanel/Autoplay", &UserSetting::GetAutoPlayVal, nullptr}};
    for (const auto& s : switches) {
        SCOPED_TRACE(s.path);
        // The first run switched all three on.
        ASSERT_TRUE((settings().*s.stored)());
        SettingsDialog& d = Open();
        // Counted after the show, so that events logged by opening the dialog are left out. A row
        // with a null event must leave this count unchanged.
        const size_t eventsBefore = analytics.events().size();
        auto& object = Object(std::string(PANEL) + s.path);
        Tap(object);
        EXPECT_FALSE((settings().*s.stored)());
        EXPECT_EQ(object.GetComponent<gui::Image>()->color, d.uncheck_color);
        EXPECT_EQ(object.child(0)->transform.pivot.x, SettingsDialog::TOGGLE_OFF_ANCHOR_X);
        const auto events = analytics.events();
        if (s.event) {
            ASSERT_EQ(events.size(), eventsBefore + 1);
            // The event carries "1" although this tap switched the setting off, so the parameter
            // is not the new state.
            EXPECT_EQ(events.back(), (Event{s.event, "1", ""}));
        } else {
            EXPECT_EQ(events.size(), eventsBefore);
        }
        // The second tap proves that the switch goes both ways and puts the setting back to on.
        Tap(object);
        EXPECT_TRUE((settings().*s.stored)());
        EXPECT_EQ(object.GetComponent<gui::Image>()->color, d.check_color);
    }
}

TEST_F(SettingsDialogTest, EveryShowStartsOnTheSettingsTab) {
    const std::string panels[] = {"SettingsPanel", "OthersPanel", "GrownUpsPanel"};
    for (const char* tab : {"OthersTab", "GrownUpsTab"}) {
        SCOPED_TRACE(tab);
        Open();
        Tap(std::string(PANEL) + tab);
        const std::string shown = std::string(tab) == "OthersTab" ? "OthersPanel" : "GrownUpsPanel";
        // All three panels are checked each time, so two panels showing at once would fail too.
        for (const std::string& panel : panels)
            EXPECT_EQ(Visible(std::string(PANEL) + panel), panel == shown);
        Tap(std::string(PANEL) + "Close");
        Open();
        for (const std::string& panel : panels)
            EXPECT_EQ(Visible(std::string(PANEL) + panel), panel == "SettingsPanel");
        Tap(std::string(PANEL) + "Close");
    }
}

TEST_F(SettingsDialogTest, VersionLabelReadsVAndTheVersion) {
    // Changed after SetUp() started the app, so a label filled at start-up would show the wrong
    // version.
    system.version = "1.4";
    SettingsDialog& d = Open();
    EXPECT_EQ(d.version_label->text(), "v 1.4");
}

TEST_F(SettingsDialogTest, OthersTabOpensLinksAndTheStorePage) {
    Open();
    Tap(std::string(PANEL) + "OthersTab");
    Tap(std::string(PANEL) + "OthersPanel/Privacy");
    Tap(std::string(PANEL) + "OthersPanel/Terms");
    Tap(std::string(PANEL) + "OthersPanel/Rate");
    // The list is compared in tap order and as a whole, so a missing, extra or swapped link fails.
    EXPECT_EQ(system.openedUrls,
              (std::vector<std::string>{build_config::PRIVACY_URL, build_config::TERMS_URL,
                                        std::string("market://details?id=") + build_config::PACKAGE_ID}));
    const auto events = analytics.events();
    EXPECT_EQ(std::count(events.begin(), events.end(), Event{"privacy_clicked", "1", ""}), 2);
    EXPECT_TRUE(Visible("Dialogs/SettingsDialog"));
}

TEST_F(SettingsDialogTest, FeedbackOpensDirectlyWithoutASecondGate) {
    Open();
    Tap(std::string(PANEL) + "OthersTab");
    Tap(std::string(PANEL) + "OthersPanel/Feedback");
    EXPECT_FALSE(Visible("Dialogs/SettingsDialog"));
    EXPECT_TRUE(Visible("Dialogs/FeedbackDialog"));
    // The gate dialog was never even created, which says more than that it is hidden.
    EXPECT_EQ(dialogs().parentalDialog(), nullptr);
}

TEST_F(SettingsDialogTest, DeleteAsksFirstAndCancelClosesOnlyTheQuestion) {
    // Built on the test's own data folder just to learn where the cache lies.
    const FileUtils files{dataFolder(), nullptr, nullptr};
    const std::filesystem::path video =
        std::filesystem::path(files.GetCacheRootPath()) / "humpty" / "humpty.webm";
    std::filesystem::create_directories(video.parent_path());
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // dialog is opened.
    std::ofstream(video) << "bytes";

    Open();
    Tap(std::string(PANEL) + "SettingsPanel/DeleteAllVideos");
    ASSERT_TRUE(Visible("Dialogs/GenericDialog"));
    EXPECT_EQ(dialogs().genericDialog()->head->text(), "Delete?");
    // Without a close button the question has to be answered with one of its two buttons.
    EXPECT_FALSE(Visible("Dialogs/GenericDialog/Panel/Close"));
    // The destructive choice is red, the safe one is not.
    auto color = [this](const char* button) {
        return world()
            .Find(std::string("Dialogs/GenericDialog/Panel/") + button)
            ->GetComponent<gui::Image>()
            ->color;
    };
    EXPECT_EQ(color("B1"), dialogs().genericDialog()->destructive_color);
    EXPECT_NE(color("B2"), dialogs().genericDialog()->destructive_color);
    Tap("Dialogs/GenericDialog/Panel/B2");  // Cancel
    EXPECT_FALSE(Visible("Dialogs/GenericDialog"));
    EXPECT_TRUE(std::filesystem::exists(video));

    // Kept for its address alone, to tell the rebuilt manager from this one; it must not be
    // dereferenced after the reload.
    ui::dialogs::Dialogs* before = &dialogs();
    Open();
    Tap(std::string(PANEL) + "SettingsPanel/DeleteAllVideos");
    Tap("Dialogs/GenericDialog/Panel/B1");  // Delete
    // The files are already gone when the tap returns, while the new scene is given one more
    // frame.
    EXPECT_FALSE(std::filesystem::exists(files.GetCacheRootPath()));
    RunFrames(1);
    // The main scene was built afresh, with a new manager and no dialog shown.
    EXPECT_NE(&dialogs(), before);
    EXPECT_FALSE(dialogs().isAnyDialogOpened);
    EXPECT_EQ(world().Find("Dialogs/GenericDialog"), nullptr);
}

// No cache folder is made here, so having nothing to delete must not stop the reload.
TEST_F(SettingsDialogTest, DeleteWithoutCachedVideosStillReloads) {
    ui::dialogs::Dialogs* before = &dialogs();
    Open();
    Tap(std::string(PANEL) + "SettingsPanel/DeleteAllVideos");
    Tap("Dialogs/GenericDialog/Panel/B1");
    RunFrames(1);
    EXPECT_NE(&dialogs(), before);
}

TEST_F(SettingsDialogTest, PromoRotationStartsOnTheNextAppAndMovesEveryFiveSeconds) {
    // The hub's catalogue delivers the packaged list of four apps.
    for (int frame = 0; frame < 600 && Master::instance()->promoApps().empty(); ++frame) RunFrames(1);
    const promo::PromoAppList apps = Master::instance()->promoApps();
    // Stops the test here, since the checks below index up to apps[3].
    ASSERT_EQ(apps.size(), 4u);
    // Were thumbnails null, the sprite comparisons below could match without any image being
    // shown.
    for (const auto& app : apps) ASSERT_NE(app->thumbnail(), nullptr) << app->name;

    SettingsDialog& d = Open();
    EXPECT_EQ(d.promo->sprite, apps[1]->thumbnail());
    EXPECT_EQ(d.promoUrl(), apps[1]->googleUrl);
    // 4.9 seconds stay short of the five-second step; the further 0.2 bring the total to 5.1 and
    // move the image from apps[1] to apps[2].
    RunFor(4.9);
    EXPECT_EQ(d.promo->sprite, apps[1]->thumbnail());
    RunFor(0.2);
    EXPECT_EQ(d.promo->sprite, apps[2]->thumbnail());
    Tap(std::string(PANEL) + "OthersTab");
    Tap(std::string(PANEL) + "OthersPanel/Promo");
    EXPECT_EQ(system.openedUrls, std::vector<std::string>{apps[2]->googleUrl});

    // Closed, the rotation stops; the next show goes on after the last app shown.
    Tap(std::string(PANEL) + "Close");
    // Twelve seconds would be two more steps if the rotation kept running, from apps[2] past
    // apps[3] to apps[0]. Finding apps[3] on the next show proves it stood still and moved on by
    // one.
    RunFor(12);
    Open();
    EXPECT_EQ(d.promo->sprite, apps[3]->thumbnail());
    // One more step from apps[3], the last of four, wraps round to apps[0].
    RunFor(5.1);
    EXPECT_EQ(d.promo->sprite, apps[0]->thumbnail());
}

TEST_F(SettingsDialogTest, WithoutPromotedAppsThePromoImageOpensNothing) {
    const promo::PromoAppList none;
    // Replaces whatever was loaded with an empty list before the dialog is shown, so there is no
    // app to index and the tap has no link to open.
    Master::instance()->OnPromoLoaded(&none);
    Open();
    Tap(std::string(PANEL) + "OthersTab");
    Tap(std::string(PANEL) + "OthersPanel/Promo");
    EXPECT_TRUE(system.openedUrls.empty());
}

}  // namespace
