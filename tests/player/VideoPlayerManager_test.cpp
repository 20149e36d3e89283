/*
 * Checks the adapter between the player screen and a video playback against a scripted playback,
 * with no decoding or real time involved. Tests set the position and length directly and push
 * events, which reach the adapter when the next frame runs, and then read back what the adapter
 * asked of the playback. Calls such as seeking or pausing take effect at once, without a frame.
 */
#include "player/VideoPlayerManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/VideoImage.h"
#include "support/LogCapture.h"
#include "support/PlatformFixture.h"
#include "support/ScriptedVideoPlayback.h"

using services::VideoEventKind;

namespace {

class VideoPlayerManagerTest : public support::PlatformTest {
protected:
    void SetUp() override {
        platform.video = &factory;
        engine::SceneObject& object = world().CreateObject("Player");
        object.AddComponent<gui::VideoImage>();
        manager = &object.AddComponent<VideoPlayerManager>();
        RunFrames(1);
        // The factory has a playback to hand out only after the frame above has run, so the
        // pointer must be fetched here and not earlier.
        video = factory.last;
        ASSERT_NE(video, nullptr);
        manager->SetPlayerStartedAction([this] { ++started; });
        manager->SetPrepared([this] { ++prepared; });
        manager->SetMediaEndReached([this] { ++ended; });
    }

    support::ScriptedVideoPlaybackFactory factory;
    support::ScriptedVideoPlayback* video = nullptr;
    VideoPlayerManager* manager = nullptr;
    int started = 0, prepared = 0, ended = 0;
};

TEST_F(VideoPlayerManagerTest, OpeningRunsStartedAtOnceAndAgainWhenPlaybackStarts) {
    manager->SetVideoPath("/videos/a/a.webm");
    EXPECT_THAT(video->opened, testing::ElementsAre("/videos/a/a.webm"));
    EXPECT_TRUE(video->playing);
    EXPECT_EQ(started, 1);

    // ReadyToPlay adds nothing to the counters. Started brings the second "started" call and
    // FirstFrameReady the "prepared" one.
    video->Push(VideoEventKind::ReadyToPlay);
    video->Push(VideoEventKind::Started);
    video->Push(VideoEventKind::FirstFrameReady);
    RunFrames(1);
    EXPECT_EQ(started, 2);
    EXPECT_EQ(prepared, 1);
    EXPECT_EQ(ended, 0);
}

TEST_F(VideoPlayerManagerTest, RelaysOnlyTheThreeEventsAndRunsEachRegistration) {
    manager->SetPrepared([this] { ++prepared; });  // a second entry for the same list
    video->Push(VideoEventKind::Error, -13);
    video->Push(VideoEventKind::ReadyToPlay);
    RunFrames(1);
    // The counters never go down, so a sum of zero means that none of them moved.
    EXPECT_EQ(started + prepared + ended, 0);

    video->Push(VideoEventKind::FirstFrameReady);
    video->Push(VideoEventKind::FinishedPlaying);
    RunFrames(1);
    // One event, two registrations: setting a callback adds to the list and does not replace the
    // earlier entry.
    EXPECT_EQ(prepared, 2);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(started, 0);
}

TEST_F(VideoPlayerManagerTest, SeekGoesToTheFractionOfTheLengthAndLogsBothNumbers) {
    support::LogCapture log;
    video->duration = 120;
    video->playing = false;
    manager->Seek(0.5f);
    manager->Seek(0.25f);
    // 0.5 of 120 s is 60 and 0.25 is 30; each target is taken from the whole length, not from the
    // current position.
    EXPECT_THAT(video->seeks, testing::ElementsAre(60.0, 30.0));
    EXPECT_FALSE(video->playing);  // seeking leaves paused as paused
    EXPECT_THAT(log.lines(), testing::Contains("__________$$$$$$Seek**********"));
    EXPECT_THAT(log.lines(), testing::Contains("SEEEKING TO :- 60  TOTAL TIME :- 120"));

    video->duration = 0;
    manager->Seek(0.5f);
    // Without a length, any fraction gives 0, so the seek still gets a finite target.
    EXPECT_EQ(video->seeks.back(), 0.0);
}

TEST_F(VideoPlayerManagerTest, SliderValueIsPositionOverLengthAndNotANumberWithoutLength) {
    video->duration = 120;
    video->position = 30;
    EXPECT_DOUBLE_EQ(manager->GetSliderValue(), 0.25);
    EXPECT_EQ(manager->CurrentTime(), "00:30");
    video->duration = 0;
    video->position = 0;
    // The division is done in floating point, so zero over zero yields NaN instead of trapping.
    // Code that moves a slider by this value must test for it.
    EXPECT_TRUE(std::isnan(manager->GetSliderValue()));
}

TEST_F(VideoPlayerManagerTest, TransportIsForwarded) {
    manager->Pause();
    EXPECT_FALSE(manager->IsVideoPlaying());
    manager->Play();
    EXPECT_TRUE(manager->IsVideoPlaying());
    manager->Stop();
    EXPECT_FALSE(manager->IsVideoPlaying());
    EXPECT_EQ(video->plays, 1);
    EXPECT_EQ(video->pauses, 1);
    EXPECT_EQ(video->stops, 1);
}

TEST(GetTimeFromSeconds, KeepsMinutesAndSecondsAndDropsHours) {
    const struct {
        double seconds;
        const char* text;
    } cases[] = {{59, "00:59"},   {600, "10:00"}, {3600, "00:00"}, {3700, "01:40"},
                 {65.7, "01:05"}, {0, "00:00"},   {NAN, "00:00"}};
    for (const auto& c : cases) {
        EXPECT_EQ(VideoPlayerManager::GetTimeFromSeconds(c.seconds), c.text) << c.seconds;
        // Runs the integer overload for whole numbers only. NaN differs from itself and so skips
        // the cast, which would be undefined for it.
        if (c.seconds == std::trunc(c.seconds)) {
            EXPECT_EQ(VideoPlayerManager::GetTimeFromSeconds(static_cast<int>(c.seconds)), c.text);
        }
    }
}

}  // namespace
