// The app on a data folder whose disk has no byte left (a small tmpfs, filled): it starts
// with what is stored, a cached video plays, a tap that needs a download shows the
// download-failed sign, the seconds watched reach the preference file, and no file is
// left half-written.
#include "E2eTest.h"
#include "SceneQueries.h"
#include "platform/backends/sqlite/SqlitePreferenceStore.h"
#include "platform/services/AtomicFileWriter.h"
#include "support/FullDisk.h"

namespace e2e {
namespace {

using FullDiskTest = E2eTest;

TEST_F(FullDiskTest, TheAppStartsPlaysWhatIsCachedAndKeepsTheSecondsWatched) {
    // The data folder itself is the small disk; the app's standard error goes beside it.
    fs::create_directories(data());
    support::FullDisk disk(64 << 20, data());
    if (!disk.mounted()) GTEST_SKIP() << disk.reason();
    const fs::path folder = data();
    LaunchOptions options = ShortClipCdn(temp.path() / "cdn", 2, 30.0);
    options.budget = std::chrono::seconds(120);
    {
        AppSession app(folder, options);
        ASSERT_TRUE(app.Send("wait 2").value("ok", false)) << app.errors();
        ASSERT_NO_FATAL_FAILURE(Download(app, 0));
        app.Send("quit");
        ASSERT_EQ(app.Finish(), 0) << app.errors();
    }

    disk.Fill();
    int watched = 0;
    {
        AppSession app(folder, options);
        ASSERT_TRUE(app.Send("wait 2").value("ok", false)) << "no start on a full disk: " << app.errors();
        ASSERT_TRUE(app.Send("tap " + Button(1)).value("ok", false));
        EXPECT_TRUE(WaitUntilRealTime(app, 30, [&] {
            return IsActive(app, Button(1) + "/Body/DownloadFailed");
        })) << "no download-failed sign";
        EXPECT_EQ(Status(app, 1), DOWNLOAD);

        ASSERT_TRUE(app.Send("tap " + Button(0)).value("ok", false));
        ASSERT_TRUE(WaitUntil(app, 3, [&] {
            return Fields(app, PLAYER_SCREEN, "VideoSceneUIManager").value("opened", false);
        })) << "the cached video did not open";
        // Watched time counts from the first frame shown; libmpv may take a while to get
        // there on a loaded machine.
        ASSERT_TRUE(WaitUntilRealTime(app, 60, [&] {
            const Json video = Fields(app, "Canvas/VideoPlayer/VideoPanel/Video", "gui::VideoImage");
            return video.value("playing", false) && video.value("framesShown", 0) > 0;
        })) << "the cached video did not play";
        ASSERT_TRUE(app.Send("wait 20").value("ok", false));
        watched = app.Send("prefs").value("screen_time_seconds", 0);
        app.Send("quit");
        EXPECT_EQ(app.Finish(), 0) << app.errors();
        const std::string errors = app.errors();
        size_t full = 0;
        for (size_t at = errors.find("is full"); at != std::string::npos; at = errors.find("is full", at + 1))
            ++full;
        EXPECT_EQ(full, 1u) << errors;
    }
    EXPECT_GT(watched, 10) << "the video did not count as watched";

    auto stored = backends::SqlitePreferenceStore::Open(folder);
    ASSERT_TRUE(stored) << stored.error().message;
    EXPECT_GE((*stored)->GetInt("screen_time_seconds"), watched - 10) << "a restart gave watched time back";
    for (const fs::path& file : FilesUnder(folder))
        EXPECT_EQ(file.filename().string().find(AtomicFileWriter::TEMP_MARK), std::string::npos)
            << "half-written: " << file;
    EXPECT_TRUE(
        FilesUnder(folder / "PlayLocalFolder" / CatalogueRows()[1].value("fileDownloadName", "")).empty())
        << "a download that found no room left a file";
}

}  // namespace
}  // namespace e2e
