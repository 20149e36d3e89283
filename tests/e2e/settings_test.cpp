// Deleting every downloaded video from the settings page, behind the parental gate.
#include "E2eTest.h"
#include "SceneQueries.h"

namespace e2e {
namespace {

using SettingsTest = E2eTest;

TEST_F(SettingsTest, DeleteAllRemovesEveryVideoAndRebuildsTheGrid) {
    AppSession app(data());
    ASSERT_TRUE(app.Send("wait 2").value("ok", false)) << app.errors();
    // A fatal assertion inside Download returns only from that helper, so the wrapper is what ends
    // the test here. Two different buttons are used so that the deletion later has more than one
    // video to remove.
    ASSERT_NO_FATAL_FAILURE(Download(app, 0));
    ASSERT_NO_FATAL_FAILURE(Download(app, 2));
    ASSERT_EQ(FilesUnder(data() / "PlayLocalFolder").size(), 2u);

    ASSERT_NO_FATAL_FAILURE(OpenSettings(app));
    ASSERT_TRUE(app.Send(std::string("tap ") + SWITCHES + "/DeleteAllVideos").value("ok", false));
    ASSERT_TRUE(WaitUntil(app, 2, [&] { return IsActive(app, GENERIC); })) << "no confirmation";
    EXPECT_EQ(Fields(app, GENERIC, "ui::dialogs::GenericDialog").value("head", ""), "Delete?");

    // Cancel leaves the videos alone.
    const std::string cancel = ButtonLabelled(app, GENERIC, "Cancel");
    // An empty path would turn the next command into a tap on nothing, so the test stops here if
    // the dialog has no such button.
    ASSERT_FALSE(cancel.empty());
    ASSERT_TRUE(app.Send("tap " + cancel).value("ok", false));
    ASSERT_TRUE(WaitUntil(app, 2, [&] { return !IsActive(app, GENERIC); }));
    EXPECT_EQ(FilesUnder(data() / "PlayLocalFolder").size(), 2u);
    // The file count alone would miss a button that was reset without its file, so the state of
    // the first one is checked too.
    EXPECT_EQ(Status(app, 0), PLAY);

    // The confirmation took the settings' place, so they open again through the gate.
    ASSERT_NO_FATAL_FAILURE(OpenSettings(app));
    ASSERT_TRUE(app.Send(std::string("tap ") + SWITCHES + "/DeleteAllVideos").value("ok", false));
    ASSERT_TRUE(WaitUntil(app, 2, [&] { return IsActive(app, GENERIC); })) << "no confirmation";
    const std::string remove = ButtonLabelled(app, GENERIC, "Delete");
    ASSERT_FALSE(remove.empty());
    ASSERT_TRUE(app.Send("tap " + remove).value("ok", false));
    // The deletion and the scene reload need time to run before anything below can be observed.
    ASSERT_TRUE(app.Send("wait 2").value("ok", false));

    EXPECT_TRUE(FilesUnder(data() / "PlayLocalFolder").empty()) << "cached videos left behind";
    const Json playlist = Fields(app, "Playlist", "Playlist");
    ASSERT_FALSE(playlist.is_null()) << "no playlist after the reload";
    // A missing count reads as 0, which would skip the loop, but the comparison with the catalogue
    // then fails.
    const int buttons = playlist.value("buttons", 0);
    EXPECT_EQ(buttons, int(CatalogueRows().size()));
    for (int i = 0; i < buttons; ++i) EXPECT_EQ(Status(app, i), DOWNLOAD) << "button " << i;
    EXPECT_FALSE(IsActive(app, GENERIC)) << "the confirmation outlived the old scene";
    EXPECT_FALSE(IsActive(app, SETTINGS));
    // The default of true makes a missing field fail the check instead of passing for a closed
    // dialog.
    EXPECT_TRUE(Fields(app, "Dialogs", "ui::dialogs::Dialogs").value("isAnyDialogOpened", true) == false);

    // The rebuilt grid downloads again.
    ASSERT_NO_FATAL_FAILURE(Download(app, 0));
}

}  // namespace
}  // namespace e2e
