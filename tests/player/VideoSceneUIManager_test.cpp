/*
 * Drives the player screen by touches, keys and direct calls, and checks what the bars, icons,
 * music and the scripted playback do in answer. Input is queued on the world and acted on as
 * frames run, so each press is followed by frames before its result is read. Waits count simulated
 * time; only the backdrop test also watches the real clock. Files are cached before Load, and one
 * added later has to be reported to its row. Media(1) is B and Media(3) is D, and with only those
 * two cached they are each other's neighbours.
 */
#include "player/VideoSceneUIManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <utility>

#include "core/Master.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/ParticleEffect.h"
#include "platform/ui/RecordingRenderer.h"
#include "platform/ui/TouchRipple.h"
#include "platform/ui/VideoImage.h"
#include "player/PlayerSceneFixture.h"
#include "player/SeekBarController.h"
#include "settings/UserSetting.h"

namespace {

using player_testing::PlayerSceneTest;
using services::VideoEventKind;
using testing::ElementsAre;

class VideoSceneUIManagerTest : public PlayerSceneTest {
protected:
    // Plays B (cached, with D) and lets the control bar's own hide pass.
    void PlayBWithBarHidden() {
        Cache("b");
        Cache("d");
        Load();
        playlist->OnMediaClicked(Media(1));
        ASSERT_EQ(ControlBar(), 1);
        // Opening the player shows the bar, and its hide is due after 5 s; half a second more
        // takes the test past it.
        RunFor(5.5);
        ASSERT_EQ(ControlBar(), 0);
    }

    // Gives the canvas point at a fraction of the object's width and at half its height: a rect at
    // x 100, 200 wide, with 0.25 gives x 150. The placement is read at the call, so an object that
    // slides in must have arrived first.
    engine::Vec2 PointOn(engine::SceneObject& object, float fractionX = 0.5f) const {
        engine::Rect rect = gui::PlacementOf(object).CanvasRect();
        return {rect.x + rect.width * fractionX, rect.y + rect.height / 2};
    }
};

TEST_F(VideoSceneUIManagerTest, ShortSingleTapShowsTheBarAfterTheDecisionTimeForFiveSeconds) {
    PlayBWithBarHidden();
    Tap();
    // The bar must appear between 0.25 s and 0.35 s after the tap, so its hide falls between 5.25
    // s and 5.35 s. The later checks stand on either side of that, at 5.15 s and 5.45 s.
    RunFor(0.25);
    EXPECT_EQ(ControlBar(), 0);
    RunFor(0.1);
    EXPECT_EQ(ControlBar(), 1);
    RunFor(4.8);
    EXPECT_EQ(ControlBar(), 1);
    RunFor(0.3);
    EXPECT_EQ(ControlBar(), 0);
}

TEST_F(VideoSceneUIManagerTest, OnlyShortSingleTapsShowTheBar) {
    PlayBWithBarHidden();
    // At 60 frames a second, 10 frames are about 0.17 s and still a tap, while 12 frames are 0.2 s
    // and already a hold. The limit lies between the two.
    const struct {
        int heldFrames;
        bool shows;
    } presses[] = {{3, true}, {10, true}, {12, false}, {30, false}};
    for (const auto& press : presses) {
        SCOPED_TRACE(press.heldFrames);
        Tap({640, 300}, press.heldFrames);
        RunFor(0.5);
        EXPECT_EQ(ControlBar(), press.shows ? 1 : 0);
        // Lets a bar that was shown hide again, so that the next press starts from a hidden one.
        RunFor(5.5);
    }
    // Two quick taps: a double tap shows nothing.
    Tap({640, 300}, 2);
    // With the frame Tap runs after lifting, the second finger lands about 0.07 s after the first
    // left and a few units away, well inside the time in which a single tap is still undecided.
    RunFrames(3);
    Tap({645, 302}, 2);
    // Longer than the decision time, so a show still pending from either tap would have happened
    // by now.
    RunFor(1);
    EXPECT_EQ(ControlBar(), 0);
}

TEST_F(VideoSceneUIManagerTest, EachShowLeavesOneHidePendingFiveSecondsAfterIt) {
    Cache("b");
    Load();
    playlist->OnMediaClicked(Media(1));
    RunFor(3);
    Tap();
    RunFor(0.35);  // the tap's show, about 3.4 s after the first
    // About 5.4 s after opening: a hide left over from the first show would have fired at 5 s and
    // closed the bar the tap had just renewed.
    RunFor(2);     // past the first show's 5 s
    EXPECT_EQ(ControlBar(), 1);
    EXPECT_TRUE(ui->IsInvoking("HideVideoPlayerControl"));
    RunFor(3);
    EXPECT_EQ(ControlBar(), 0);
    // Without a name this asks about any pending call, so no second hide may be left behind.
    EXPECT_FALSE(ui->IsInvoking());
}

TEST_F(VideoSceneUIManagerTest, SeekBarFreezesWhileDraggedAndLandsWhereReleased) {
    Cache("b");
    Load();
    playlist->OnMediaClicked(Media(1));
    video->duration = 120;
    video->position = 12;
    RunFor(0.5);  // the bar has slid in
    // 12 s of 120 s.
    EXPECT_FLOAT_EQ(ui->seekBarSlider->value(), 0.1f);

    engine::SceneObject& bar = ui->seekBarSlider->gameObject();
    // The press lands away from the handle's place at 0.1, so it moves the bar to 0.6 as well as
    // starting the drag.
    world().input().TouchDown(0, PointOn(bar, 0.6f));
    RunFrames(1);
    EXPECT_FALSE(video->playing);
    EXPECT_FALSE(ui->seekBarController->isSliderAllowed);
    // 90 s of 120 s would put the bar at 0.75 if it still followed the playback.
    video->position = 90;  // playback must not pull the bar back
    RunFrames(5);
    EXPECT_NEAR(ui->seekBarSlider->value(), 0.6f, 0.01f);
    world().input().TouchMove(0, PointOn(bar, 0.25f));
    RunFrames(2);
    EXPECT_NEAR(ui->seekBarSlider->value(), 0.25f, 0.001f);
    world().input().TouchUp(0, PointOn(bar, 0.25f));
    RunFrames(1);

    // Both handlers seek on release, and both must use the released value: 0.25 of 120 s is 30 s.
    // A different second target would undo the first.
    ASSERT_EQ(video->seeks.size(), 2u);  // the seek bar's controller, then the screen's
    EXPECT_NEAR(video->seeks[0], 30, 0.01);
    EXPECT_NEAR(video->seeks[1], 30, 0.01);
    EXPECT_TRUE(video->playing);
    // Playback moves the bar again: with the next picture, or within half a second
    // without one.
    video->position = 60;
    // The queued picture lets the bar follow on the very next frame, to 60 / 120 = 0.5. The move
    // to 72 s comes without a picture, so it needs the longer wait before 0.6 shows.
    video->QueueFrame(0, 0, 0);
    RunFrames(1);
    EXPECT_FLOAT_EQ(ui->seekBarSlider->value(), 0.5f);
    video->position = 72;
    RunFor(0.6);
    EXPECT_FLOAT_EQ(ui->seekBarSlider->value(), 0.6f);
}

TEST_F(VideoSceneUIManagerTest, PlayPauseButtonAndKeysToggleWithTheirIconsAndArrowsChangeVideos) {
    Cache("b");
    Cache("d");
    Load();
    playlist->OnMediaClicked(Media(1));
    RunFor(0.5);
    const auto* icon = ui->pause_playImage.Get();
    // The icon shows what a press would do, not the present state: the pause sprite while playing,
    // the play sprite while paused.
    EXPECT_EQ(icon->sprite, ui->pauseSprite);

    // The half second before this lets the bar slide in, so the point taken is where the button
    // rests.
    Tap(PointOn(ui->pause_playImage->gameObject()), 2);
    EXPECT_FALSE(video->playing);
    EXPECT_EQ(icon->sprite, ui->playSprite);
    world().input().KeyDown(engine::Key::Space);
    RunFrames(1);
    world().input().KeyUp(engine::Key::Space);
    EXPECT_TRUE(video->playing);
    EXPECT_EQ(icon->sprite, ui->pauseSprite);

    world().input().KeyDown(engine::Key::Right);
    RunFrames(1);
    world().input().KeyUp(engine::Key::Right);
    world().input().KeyDown(engine::Key::Left);
    RunFrames(1);
    // Right skips C, which is not cached, and lands on D; Left goes back over it to B.
    EXPECT_THAT(video->opened, ElementsAre(PathOf("b"), PathOf("d"), PathOf("b")));
    EXPECT_TRUE(ui->IsVideoPlayerOpened());
}

TEST_F(VideoSceneUIManagerTest, MediaKeysDoWhatThePlayersButtonsDoAndNothingOnTheGrid) {
    Cache("b");
    Cache("d");
    Load();
    // The key is released and a frame run after it, so that a second press of the same key counts
    // as a new one.
    const auto press = [this](engine::Key key) {
        world().input().KeyDown(key);
        RunFrames(1);
        world().input().KeyUp(key);
        RunFrames(1);
    };
    // The grid is tried first, before anything has been opened, so an open caused by one of these
    // keys would show in the list.
    for (engine::Key key :
         {engine::Key::AudioPlay, engine::Key::AudioNext, engine::Key::AudioPrev, engine::Key::AudioStop})
        press(key);
    EXPECT_TRUE(video->opened.empty());
    EXPECT_FALSE(ui->IsVideoPlayerOpened());

    playlist->OnMediaClicked(Media(1));
    RunFor(0.5);
    press(engine::Key::AudioPlay);
    EXPECT_FALSE(video->playing);
    EXPECT_EQ(ui->pause_playImage->sprite, ui->playSprite);
    press(engine::Key::AudioPlay);
    EXPECT_TRUE(video->playing);
    press(engine::Key::AudioNext);
    press(engine::Key::AudioPrev);
    EXPECT_THAT(video->opened, ElementsAre(PathOf("b"), PathOf("d"), PathOf("b")));
    press(engine::Key::AudioStop);
    EXPECT_FALSE(ui->IsVideoPlayerOpened());
}

TEST_F(VideoSceneUIManagerTest, FirstFrameResetsTheBarAndShowsTheNextThumbnail) {
    Cache("b");
    Cache("d");
    Load();
    playlist->OnMediaClicked(Media(1));
    ui->MoveSlider(0.7f);
    // A position cannot be turned into a fraction of a zero length, so the value set by hand has
    // to survive the frame.
    video->duration = 0;  // no length yet: the bar is left alone
    RunFrames(1);
    EXPECT_FLOAT_EQ(ui->seekBarSlider->value(), 0.7f);
    video->Push(VideoEventKind::FirstFrameReady);
    RunFrames(1);
    // The reset does not depend on the length, which is still 0 here.
    EXPECT_FLOAT_EQ(ui->seekBarSlider->value(), 0);
    EXPECT_EQ(ui->upNextImage->sprite, Media(3)->GetSprite());
}

TEST_F(VideoSceneUIManagerTest, HomeClosesThePlayerAndResumesMusicOnlyWhenSwitchedOn) {
    Cache("b");
    for (bool musicOn : {true, false}) {
        SCOPED_TRACE(musicOn);
        // Each round is a start of its own, and Load points video at the newest playback, so one
        // stop is expected in both rounds.
        Relaunch();
        Master::instance()->usersettings()->SetBGMusicVal(musicOn);
        playlist->OnMediaClicked(Media(1));
        RunFor(0.5);  // the bar has slid in
        // The music is off during the video whatever the setting; the setting decides only what
        // happens on closing.
        EXPECT_FALSE(audio.musicPlaying);
        EXPECT_FALSE(ui->thumbnailCanvas->enabled());

        Tap(PointOn(ui->homeButtonImage->gameObject()), 2);
        EXPECT_FALSE(ui->IsVideoPlayerOpened());
        EXPECT_EQ(video->stops, 1);
        EXPECT_TRUE(ui->thumbnailCanvas->enabled());
        EXPECT_EQ(Media(1)->GetMediaStatus(), MediaStatus::PLAY);
        EXPECT_EQ(audio.musicPlaying, musicOn);
    }
}

// The large backdrop is decoded beside the frame loop as the player opens, shown from the
// frame it is ready on, and let go when the player closes.
TEST_F(VideoSceneUIManagerTest, TheBackdropIsHeldOnlyWhileThePlayerIsOpen) {
    Cache("b");
    Load();
    const gui::SpritePtr backdrop = ui->videoSceneBGSprite;
    ASSERT_TRUE(backdrop);
    // The second round shows that a backdrop once let go can be loaded again.
    for (int open = 0; open < 2; ++open) {
        SCOPED_TRACE(open);
        EXPECT_FALSE(backdrop->resident());
        playlist->OnMediaClicked(Media(1));
        // Decoding runs beside the frames and takes real time, which simulated frames do not
        // measure, hence a deadline on the real clock.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (ui->videoSceneBGImage->sprite != backdrop && std::chrono::steady_clock::now() < deadline)
            RunFrames(1);
        EXPECT_EQ(ui->videoSceneBGImage->sprite, backdrop);
        EXPECT_FALSE(backdrop->decoding());
        // Making the texture before closing means that the release is checked on a backdrop that
        // has been drawn, not merely decoded.
        testing_ui::RecordingRenderer renderer;  // as the frame draws it
        ASSERT_NE(backdrop->GetTexture(renderer), nullptr);
        ui->OnHomeButtonClicked();
        EXPECT_FALSE(ui->IsVideoPlayerOpened());
        EXPECT_FALSE(backdrop->resident());
    }
}

TEST_F(VideoSceneUIManagerTest, TheBackgroundStopsMusicAndVideoAndComingBackResumesWhatPlayed) {
    Cache("b");
    Load();
    ASSERT_TRUE(audio.musicPlaying);
    // No frame is run between the switch and the check: the music has to stop within the call
    // itself.
    world().SetApplicationPaused(true);
    EXPECT_FALSE(audio.musicPlaying);
    world().SetApplicationPaused(false);
    EXPECT_TRUE(audio.musicPlaying);

    playlist->OnMediaClicked(Media(1));
    video->position = 3;
    world().SetApplicationPaused(true);
    EXPECT_FALSE(video->playing);
    // Time passes in the background without moving the position, which must still be 3 on return.
    RunFor(6);
    world().SetApplicationPaused(false);
    EXPECT_TRUE(video->playing);
    EXPECT_EQ(video->position, 3) << "on from where it stopped";
    EXPECT_FALSE(audio.musicPlaying) << "the player keeps the music off";

    // Coming back resumes only what was playing on leaving, so a video paused beforehand must not
    // start.
    ui->OnPlayPauseButtonClicked();  // paused by the user, it stays paused
    world().SetApplicationPaused(true);
    world().SetApplicationPaused(false);
    EXPECT_FALSE(video->playing);
}

TEST_F(VideoSceneUIManagerTest, ASecondQuickTapOnHomeLandsOnNothingBeneath) {
    // Enough rhymes that the grid fills the screen, so that a card lies under Home.
    const std::vector<std::string> ids{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"};
    // The catalogue is read at Load, so the longer one has to be written before it.
    WriteCatalogue(ids);
    for (const std::string& id : ids) Cache(id);
    Load();
    RunFor(3);  // the cards have popped in
    playlist->OnMediaClicked(Media(1));
    RunFor(0.5);
    // Taken while the button is in place and used for all three taps, since the button goes with
    // the player.
    const engine::Vec2 home = PointOn(ui->homeButtonImage->gameObject());
    const size_t opened = video->opened.size();
    Tap(home, 2);
    ASSERT_FALSE(ui->IsVideoPlayerOpened());
    // Something under Home would take the tap.
    ASSERT_NE(gui::FindHandler(gui::RaycastTopmost(world(), home), gui::PointerHandler::Click), nullptr);
    // The check above found a click handler at this point, so if the next tap does nothing, that
    // is due to the guard and not to an empty spot.
    RunFor(0.2);
    Tap(home, 2);
    EXPECT_FALSE(ui->IsVideoPlayerOpened());
    EXPECT_EQ(video->opened.size(), opened);
    WaitOutScreenChange();
    Tap(home, 2);
    EXPECT_TRUE(ui->IsVideoPlayerOpened()) << "a tap after the guard reaches the card";
}

TEST_F(VideoSceneUIManagerTest, WelcomeSoundOnlyOnTheFirstLaunch) {
    Load();
    EXPECT_THAT(audio.effects, testing::Contains("WELCOME"));
    // Keeps the data folder, which makes this a second launch, and clears the recorded effects, so
    // a welcome found afterwards would be a new one.
    Relaunch();
    EXPECT_THAT(audio.effects, testing::Not(testing::Contains("WELCOME")));
}

TEST_F(VideoSceneUIManagerTest, TouchEffectPlaysAtTheTouchOnlyWhileThePlayerIsClosed) {
    Cache("b");
    Load();
    gui::ParticleEffect& effect = *ui->onTouchParticleSystem;
    ui->OnMouseDown({300, 200, 0});
    EXPECT_TRUE(effect.isPlaying());
    EXPECT_EQ(effect.origin(), (engine::Vec2{300, 200}));

    // Stopped by hand, so that playing after the next touch could only come from that touch.
    effect.Stop();
    playlist->OnMediaClicked(Media(1));
    ui->OnMouseDown({500, 500, 0});
    EXPECT_FALSE(effect.isPlaying());
}

TEST_F(VideoSceneUIManagerTest, APausedVideoKeepsItsPlaySignAndControlsWhicheverWayItWasPaused) {
    PlayBWithBarHidden();
    engine::SceneObject& sign = *ui->pausedSymbol;
    const auto pressSpace = [this] {
        world().input().KeyDown(engine::Key::Space);
        RunFrames(1);
        world().input().KeyUp(engine::Key::Space);
        RunFrames(1);
    };
    const auto pressButton = [this] {
        Tap();  // brings the bar in
        // Covers both the tap's decision time, about 0.3 s, and the slide of the bar, so the
        // button is at rest when its point is taken.
        RunFor(0.6);
        Tap(PointOn(ui->pause_playImage->gameObject()), 2);
    };
    // The lambdas have different types, and a braced list needs elements of one type, so both are
    // wrapped in std::function.
    for (const auto& [how, pause] : {std::pair{"Space", std::function<void()>(pressSpace)},
                                     std::pair{"button", std::function<void()>(pressButton)}}) {
        SCOPED_TRACE(how);
        pause();
        EXPECT_FALSE(video->playing);
        EXPECT_TRUE(ui->pausedByUser());
        EXPECT_TRUE(sign.activeInHierarchy());
        // Space pauses while the bar is hidden, so the pause itself has to bring the bar in.
        EXPECT_EQ(ControlBar(), 1);
        RunFor(12);  // far past the usual hide
        EXPECT_TRUE(sign.activeInHierarchy());
        EXPECT_EQ(ControlBar(), 1);

        // A tap on the sign plays on; the bar then hides as usual.
        Tap(PointOn(sign), 2);
        EXPECT_TRUE(video->playing);
        EXPECT_FALSE(sign.activeInHierarchy());
        // Also leaves the video playing with the bar hidden, which is the state the next round
        // starts from.
        RunFor(5.5);
        EXPECT_EQ(ControlBar(), 0);
    }
}

TEST_F(VideoSceneUIManagerTest, ATouchIsAnsweredWhereItLandsBeforeTheTapDecision) {
    PlayBWithBarHidden();
    world().input().TouchDown(0, {300, 420});
    RunFrames(1);  // one frame: well within 100 ms
    // The ripple answers the finger going down, while the bar waits until the touch has proved to
    // be a single tap.
    EXPECT_TRUE(ui->touchRipple->playing());
    EXPECT_EQ(ui->touchRipple->point(), (engine::Vec2{300, 420}));
    EXPECT_EQ(ControlBar(), 0);
    world().input().TouchUp(0, {300, 420});
    RunFor(0.35);
    EXPECT_EQ(ControlBar(), 1);
    // The ripple began at the touch, so a full duration counted from here is more than enough for
    // it to end.
    RunFor(gui::TouchRipple::DURATION);
    EXPECT_FALSE(ui->touchRipple->playing());
}

TEST_F(VideoSceneUIManagerTest, UpNextNeverShowsThePlayingVideoAndTheThumbnailStandsInForTheFirstPicture) {
    Cache("b");
    Load();
    playlist->OnMediaClicked(Media(1));
    RunFrames(1);
    // B is the only cached video: nothing else is up next.
    EXPECT_FALSE(ui->upNextObject->activeSelf());
    auto* picture = ui->playerListenerObject->GetComponent<gui::VideoImage>();
    EXPECT_EQ(picture->placeholder, Media(1)->GetSprite());
    EXPECT_FALSE(picture->hasPicture());
    // Only the event is sent, with no picture queued. It refreshes what is up next, and that must
    // not bring the playing video in.
    video->Push(VideoEventKind::FirstFrameReady);
    RunFrames(1);
    EXPECT_FALSE(ui->upNextObject->activeSelf());

    // Once D is cached it is up next, from the moment B opens again.
    Cache("d");
    // The file was added after Load, so its row learns of it only through this call; the refresh
    // then finds D playable.
    Media(3)->OnVideoDownloadComplete();
    ui->RefreshUpNext();
    EXPECT_TRUE(ui->upNextObject->activeSelf());
    playlist->OnMediaClicked(Media(1));
    RunFrames(1);
    EXPECT_TRUE(ui->upNextObject->activeSelf());
    // Opening B again must keep D as the next one, not fall back to B.
    EXPECT_EQ(ui->upNextImage->sprite, Media(3)->GetSprite());
}

}  // namespace
