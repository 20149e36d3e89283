// Downloading and watching videos through the real app: the first tap downloads, the
// next opens the player on the cached file; at the end of a video autoplay moves on to
// the next cached one, and without autoplay the player closes.
#include "E2eTest.h"
#include "SceneQueries.h"

namespace e2e {
namespace {

// Expected names and files come from the catalogue rows, which are in grid order, so one index
// serves for both a row and its button. The state helpers dump the app anew on each call, so they
// can be polled.
class PlaybackTest : public E2eTest {
protected:
    static std::string Name(int row) { return CatalogueRows()[row].value("mediaName", ""); }

    // The cached file of a catalogue row: PlayLocalFolder/name/name.ext.
    fs::path CachedFile(int row) const {
        const Json entry = CatalogueRows()[row];
        const std::string name = entry.value("fileDownloadName", "");
        const std::string url = entry.value("mediaDownloadableUrl", "");
        // The extension, dot included, comes from the download URL: name "abc" with a URL ending
        // in "x.webm" gives abc/abc.webm.
        return data() / "PlayLocalFolder" / name / (name + fs::path(url).extension().string());
    }

    static bool PlayerOpen(AppSession& app) {
        return Fields(app, PLAYER_SCREEN, "VideoSceneUIManager").value("opened", false);
    }
    // Read from the playlist, not from the player, so it can still be compared after the player
    // has closed.
    static std::string Current(AppSession& app) {
        return Fields(app, "Playlist", "Playlist").value("currentPlayingMedia", "");
    }
};

TEST_F(PlaybackTest, FirstTapDownloadsSecondTapPlaysOnScreen) {
    AppSession app(data());
    ASSERT_TRUE(app.Send("wait 2").value("ok", false)) << app.errors();
    const fs::path mainShot = temp.path() / "main.png", playerShot = temp.path() / "player.png";
    // Taken before anything is tapped, as the picture that the player's frame is compared with.
    ASSERT_TRUE(app.Send("shot " + mainShot.string()).value("ok", false));

    ASSERT_NO_FATAL_FAILURE(Download(app, 0));
    ASSERT_TRUE(fs::exists(CachedFile(0))) << CachedFile(0);
    EXPECT_GT(fs::file_size(CachedFile(0)), 0u);
    EXPECT_EQ(Status(app, 1), DOWNLOAD) << "a neighbour was downloaded without being asked for";

    // The same tap that started the download now plays, because the file is cached.
    ASSERT_TRUE(app.Send("tap " + Button(0)).value("ok", false));
    ASSERT_TRUE(WaitUntil(app, 3, [&] { return PlayerOpen(app); })) << "the player did not open";
    EXPECT_EQ(Status(app, 0), PLAYING);
    EXPECT_FALSE(IsActive(app, "Canvas/MainInteractables")) << "main-screen buttons over the video";
    EXPECT_EQ(Current(app), Name(0));

    ASSERT_TRUE(app.Send("wait 1").value("ok", false));
    ASSERT_TRUE(app.Send("shot " + playerShot.string()).value("ok", false));
    const std::optional<Rgb> before = CentreColour(mainShot), after = CentreColour(playerShot);
    // Both values must be present before the sum below dereferences them.
    ASSERT_TRUE(before && after) << "the frames could not be read";
    // Summed per channel without sign, so a rise in red cannot cancel a fall in blue: differences
    // of 10, 20 and 5 give 35, just over the threshold.
    const double change =
        std::abs(before->r - after->r) + std::abs(before->g - after->g) + std::abs(before->b - after->b);
    EXPECT_GT(change, 30) << "the centre of the screen still shows the main screen";
}

TEST_F(PlaybackTest, AutoplayMovesThroughEveryCachedVideoAndWraps) {
    // Only the first three rows are downloaded, so after row 2 the next cached video is row 0
    // again.
    AppSession app(data(), ShortClipCdn(temp.path() / "cdn", 3));
    ASSERT_TRUE(app.Send("wait 2").value("ok", false)) << app.errors();
    for (int i = 0; i < 3; ++i) ASSERT_NO_FATAL_FAILURE(Download(app, i));

    ASSERT_TRUE(app.Send("tap " + Button(0)).value("ok", false));
    std::vector<std::string> played;
    bool closed = false;
    // The result is not checked here: after a timeout the list is too short and the comparison
    // below fails.
    WaitUntilRealTime(app, 60, [&] {
        const std::string now = Current(app);
        // Many polls see the same video, so only a change of name is recorded: 0, 0, 1, 1, 2, 0
        // becomes 0, 1, 2, 0. The fourth entry shows the wrap.
        if (!now.empty() && (played.empty() || played.back() != now)) played.push_back(now);
        // A closed player counts only once a second video has been seen, since just after the tap
        // it may not have opened yet.
        if (played.size() > 1 && !PlayerOpen(app)) closed = true;
        return played.size() >= 4 || closed;
    });
    EXPECT_FALSE(closed) << "the player closed with autoplay on";
    EXPECT_EQ(played, (std::vector<std::string>{Name(0), Name(1), Name(2), Name(0)}));
    EXPECT_EQ(Status(app, 3), DOWNLOAD) << "autoplay must skip videos that are not cached";
}

TEST_F(PlaybackTest, WithoutAutoplayThePlayerClosesAtTheEnd) {
    // Two cached videos, so that autoplay would have somewhere to go if it were still on.
    AppSession app(data(), ShortClipCdn(temp.path() / "cdn", 2));
    ASSERT_TRUE(app.Send("wait 2").value("ok", false)) << app.errors();
    ASSERT_NO_FATAL_FAILURE(Download(app, 0));
    ASSERT_NO_FATAL_FAILURE(Download(app, 1));
    ASSERT_NO_FATAL_FAILURE(OpenSettings(app));
    ASSERT_TRUE(app.Send(std::string("tap ") + SWITCHES + "/Autoplay").value("ok", false));
    ASSERT_TRUE(app.Send("waitfor prefs autoplay=0 1").value("ok", false));
    ASSERT_TRUE(app.Send(std::string("tap ") + SETTINGS + "/Panel/Close").value("ok", false));
    // The dialog must be gone before the grid button behind it is tapped.
    ASSERT_TRUE(WaitUntil(app, 2, [&] { return !IsActive(app, SETTINGS); }));

    ASSERT_TRUE(app.Send("tap " + Button(0)).value("ok", false));
    // Opening has to be seen first: the wait for a closed player below would otherwise hold at
    // once, before the video had begun.
    ASSERT_TRUE(WaitUntil(app, 3, [&] { return PlayerOpen(app); })) << "the player did not open";
    ASSERT_TRUE(WaitUntilRealTime(app, 60, [&] { return !PlayerOpen(app); }))
        << "the player stayed open at the end";
    EXPECT_EQ(Current(app), Name(0)) << "another video started without autoplay";
    // Back from PLAYING to PLAY: the video is still cached and can be started again.
    EXPECT_EQ(Status(app, 0), PLAY);
    EXPECT_TRUE(IsActive(app, "Canvas/MainInteractables")) << "main-screen buttons not back";
}

}  // namespace
}  // namespace e2e
