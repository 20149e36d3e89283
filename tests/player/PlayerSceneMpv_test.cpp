// The main scene with the player view over real libmpv on two generated clips.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "core/Master.h"
#include "platform/backends/mpv/MpvVideoPlaybackFactory.h"
#include "platform/backends/sdl/SdlWindow.h"
#include "platform/ui/DrawPass.h"
#include "platform/ui/VideoImage.h"
#include "player/PlayerSceneFixture.h"
#include "player/SeekBarController.h"
#include "playlist/IPlayer.h"
#include "settings/UserSetting.h"
#include "support/LogCapture.h"
#include "support/NoSoundDevice.h"
#include "support/TestClips.h"

namespace {

class PlayerSceneMpvTest : public player_testing::PlayerSceneTest {
protected:
    void SetUp() override {
        auto created = backends::SdlWindow::Create({.title = "test", .headless = true});
        ASSERT_TRUE(created) << created.error().message;
        window = std::move(*created);
        platform.video = &mpv;
        for (const char* id : {"b", "d"}) {
            auto folder = dataFolder() / "PlayLocalFolder" / id;
            std::filesystem::create_directories(folder);
            ASSERT_TRUE(support::clips::Make(folder / (std::string(id) + ".webm")));
        }
        Load();
    }

    // Frames in real time, drawn offscreen; the deadline only guards against a hang.
    bool RunUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            RunFrames(1);
            window->renderer().Clear({0, 0, 0, 1});
            gui::DrawWorld(world(), window->renderer());
            // The condition is tested after the frame has been stepped and drawn, so it sees the
            // state that this frame produced, pictures included.
            if (done()) return true;
            // Playback advances in real time on libmpv's own threads; the short sleep leaves them
            // room to decode between frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
        }
        return false;
    }

    // The null output lets libmpv play without a sound device. No wake callback is needed, because
    // RunUntil() keeps polling.
    backends::MpvVideoPlaybackFactory mpv{{.audioOutput = "null", .wake = {}}};
    std::unique_ptr<backends::SdlWindow> window;
};

TEST_F(PlayerSceneMpvTest, TheEndOfAVideoStartsTheNextWithAutoplayAndClosesWithout) {
    auto* image = screen.playlist->playerReference->GetComponent<gui::VideoImage>();
    ASSERT_NE(image, nullptr);
    Master::instance()->usersettings()->SetAutoPlayVal(true);
    playlist->OnMediaClicked(Media(1));
    ASSERT_TRUE(RunUntil([&] { return playlist->currentPlayingMedia.Get() == Media(3); }));
    EXPECT_TRUE(ui->IsVideoPlayerOpened());
    EXPECT_GT(image->framesShown(), 5u);
    EXPECT_EQ(Media(3)->GetMediaStatus(), MediaStatus::PLAYING);

    Master::instance()->usersettings()->SetAutoPlayVal(false);
    ASSERT_TRUE(RunUntil([&] { return !ui->IsVideoPlayerOpened(); }));
    EXPECT_EQ(Media(3)->GetMediaStatus(), MediaStatus::PLAY);
    EXPECT_THAT(AnalyticsEventNames(), testing::Contains("main_activity_spent_time"));
}

TEST_F(PlayerSceneMpvTest, SeekBarFollowsPlaybackAndAReleaseAtHalfLandsNearHalf) {
    Master::instance()->usersettings()->SetAutoPlayVal(false);
    playlist->OnMediaClicked(Media(1));
    ASSERT_TRUE(RunUntil([&] { return ui->seekBarSlider->value() > 0.1f; }));
    // Above 0.1 and below 0.3 means between 0.15 s and 0.45 s of the 1.5 s clip: the bar follows
    // playback instead of jumping ahead.
    ASSERT_LT(ui->seekBarSlider->value(), 0.3f);
    // Both press handlers run before the value is set and both release handlers after it, as in a
    // real drag; without the press, playback would overwrite the 0.5 before it could be used for
    // the seek.
    ui->seekBarController->OnPointerDown();
    ui->OnPointerDown();
    ui->seekBarSlider->SetValue(0.5f);
    ui->seekBarController->OnPointerUp();
    ui->OnPointerUp(ui->seekBarSlider.Get());
    // Paused right after the release, the bar settles where the seek landed: 0.75 s into
    // the 1.5 s clip. Then play on to the end.
    ui->OnPlayPauseButtonClicked();
    ASSERT_FALSE(playlist->player->IsVideoPlaying());
    // The tolerance of 0.04 is 0.06 s of this clip, which leaves room for a seek that does not
    // land exactly on the requested time.
    EXPECT_TRUE(RunUntil([&] { return std::abs(ui->seekBarSlider->value() - 0.5f) < 0.04f; }));
    ui->OnPlayPauseButtonClicked();
    EXPECT_TRUE(RunUntil([&] { return !ui->IsVideoPlayerOpened(); }));
}

// On a machine without sound a window's player cannot open any audio output: the videos
// still play through, autoplay goes on and every file stays.
TEST_F(PlayerSceneMpvTest, WithoutASoundDeviceAutoplayGoesOnAndKeepsEveryVideo) {
    support::NoSoundDevice noSound;
    backends::MpvVideoPlaybackFactory silent{
        {.audioOutput = support::NoSoundDevice::AUDIO_OUTPUT, .wake = {}}};
    platform.video = &silent;
    Relaunch();
    Master::instance()->usersettings()->SetAutoPlayVal(true);
    playlist->OnMediaClicked(Media(1));
    ASSERT_TRUE(RunUntil([&] { return playlist->currentPlayingMedia.Get() == Media(3); }));
    Master::instance()->usersettings()->SetAutoPlayVal(false);
    ASSERT_TRUE(RunUntil([&] { return !ui->IsVideoPlayerOpened(); }));
    EXPECT_EQ(Media(1)->GetMediaStatus(), MediaStatus::PLAY);
    EXPECT_EQ(Media(3)->GetMediaStatus(), MediaStatus::PLAY);
    EXPECT_TRUE(std::filesystem::exists(PathOf("b")));
    EXPECT_TRUE(std::filesystem::exists(PathOf("d")));
    const std::vector<std::string> events = AnalyticsEventNames();
    EXPECT_EQ(std::count(events.begin(), events.end(), "video_end"), 2);
}

// A cached file that libmpv cannot open (random bytes under a video's name) closes the
// player, is removed, and its button offers the download again; the next tap downloads.
TEST_F(PlayerSceneMpvTest, ACachedFileThatCannotPlayHealsBackToDownload) {
    std::string noise(64 * 1024, '\0');
    unsigned state = 12345;
    // A fixed seed gives the same bytes on each run. The unsigned arithmetic wraps by definition,
    // and the shift takes higher bits because the lowest bits of such a generator repeat after a
    // few steps.
    for (char& c : noise) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 16);
    const auto broken = dataFolder() / "PlayLocalFolder" / "a" / "a.webm";
    std::filesystem::create_directories(broken.parent_path());
    support::clips::WriteBytes(broken, noise);
    Relaunch();
    // The scene from SetUp() was loaded before this file existed, hence the relaunch. PLAY shows
    // that the file's presence decides the status; its content is not examined until it is opened.
    ASSERT_EQ(Media(0)->GetMediaStatus(), MediaStatus::PLAY);

    support::LogCapture log;
    playlist->OnMediaClicked(Media(0));
    ASSERT_TRUE(ui->IsVideoPlayerOpened());
    ASSERT_TRUE(RunUntil([&] { return !ui->IsVideoPlayerOpened(); }));
    EXPECT_EQ(Media(0)->GetMediaStatus(), MediaStatus::DOWNLOAD);
    EXPECT_FALSE(std::filesystem::exists(broken));
    // Only the start of the line is compared, since the reason after the colon comes from the
    // player.
    EXPECT_THAT(log.lines(), testing::Contains(testing::StartsWith("Cannot play " + broken.string() + ": ")));
    // The others still play.
    playlist->OnMediaClicked(Media(1));
    EXPECT_TRUE(RunUntil(
        [&] { return Media(1)->GetMediaStatus() == MediaStatus::PLAYING && ui->IsVideoPlayerOpened(); }));
}

}  // namespace
