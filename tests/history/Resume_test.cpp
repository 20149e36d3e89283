// Resuming: the 10-second and 95% edges of a kept position, damaged stored positions,
// and the watch tracker over simulated frames (a video opened by hand continues, the
// next one autoplay opens and a video that ended start at 0, each play is recorded).
#include <gtest/gtest.h>

#include "history/ResumePositions.h"
#include "history/WatchTracker.h"
#include "platform/backends/sqlite/SqlitePlayHistory.h"
#include "platform/engine/SceneObject.h"
#include "support/LogCapture.h"
#include "support/PlatformFixture.h"

namespace {

using history::ResumePositions;

// Checks which playback positions are kept and offered again, first through ResumePositions alone,
// then through history::WatchTracker driven frame by frame. Within a test, positions() builds a
// fresh ResumePositions over the same preferences, so whatever carries over from one call to the
// next is not held in that object. The tracker cases change the fixture's playback fields, run
// frames, then compare the seeks asked for, the recorded plays and the kept positions. A play ends
// in one of two ways here: by OnVideoEnded, or by a frame run while the video name is empty.
class ResumeTest : public support::PlatformTest {
protected:
    ResumePositions positions() { return ResumePositions(preferences()); }
};

TEST_F(ResumeTest, APositionIsKeptFromTenSecondsToNinetyFivePercent) {
    const struct {
        double position, duration;
        int startAt;
    } cases[] = {
        {9.9, 100, 0},  {10, 100, 10}, {42.7, 100, 42}, {95, 100, 95},
        {95.1, 100, 0}, {100, 100, 0}, {30, 0, 0},      {std::nan(""), 100, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position << " of " << c.duration);
        // A usable 50 is stored first, so a 0 afterwards proves that the second call dropped the
        // older position instead of merely ignoring the new one.
        positions().Remember("Old MacDonald", 50, 100);
        positions().Remember("Old MacDonald", c.position, c.duration);
        EXPECT_EQ(positions().StartAt("Old MacDonald"), c.startAt);
    }
}

// The int 3 counts as damaged too, since no position under ten seconds is ever kept. The second
// StartAt must stay silent.
TEST_F(ResumeTest, ADamagedPositionStartsAtZeroWithOneLogLine) {
    for (const services::PreferenceValue& stored :
         {services::PreferenceValue(std::string("x")), services::PreferenceValue(int32_t{-4}),
          services::PreferenceValue(int32_t{3}), services::PreferenceValue(1.5f)}) {
        std::visit(
            [&](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                const std::string key = std::string(ResumePositions::POSITION_PREFIX) + "Humpty";
                if constexpr (std::is_same_v<T, int32_t>) {
                    preferences().SetInt(key, value);
                } else if constexpr (std::is_same_v<T, float>) {
                    preferences().SetFloat(key, value);
                } else {
                    preferences().SetString(key, value);
                }
            },
            stored);
        support::LogCapture log;
        EXPECT_EQ(positions().StartAt("Humpty"), 0);
        EXPECT_EQ(positions().StartAt("Humpty"), 0);
        EXPECT_EQ(log.lines().size(), 1u) << testing::PrintToString(log.lines());
    }
    preferences().SetString(ResumePositions::SWITCH_KEY, "on");
    EXPECT_TRUE(positions().IsOn()) << "a damaged switch reads as its default, on";
}

class TrackerTest : public ResumeTest {
protected:
    TrackerTest() {
        history = backends::SqlitePlayHistory::Open(dataFolder());
        platform.history = history.get();
        tracker = &world().CreateObject("Tracker").AddComponent<history::WatchTracker>();
        tracker->platform = &platform;
        // These callbacks read the fixture's fields at the moment of the call, so a test changes
        // what the tracker sees just by assigning them before the next frame.
        tracker->currentVideo = [this] { return video; };
        tracker->isPlaying = [this] { return playing; };
        tracker->position = [this] { return position; };
        tracker->duration = [this] { return duration; };
        // Moving the position as a player would lets Play go on from there: after a seek to 42,
        // three seconds of frames end near 45.
        tracker->seek = [this](double seconds) {
            seeks.push_back(seconds);
            position = seconds;
        };
    }
    ~TrackerTest() override {
        // The world goes first because the tracker's callbacks capture this fixture and it uses
        // the history through a raw pointer. Members are destroyed before the base class, so
        // leaving this to the base would let the tracker outlive both.
        DestroyWorld();
        platform.history = nullptr;
    }

    // Opens `name` of 100 s and plays it for `seconds`, the position moving along.
    void Play(const std::string& name, double seconds) {
        // Only a change of name rewinds; a test that replays the same video must reset the
        // position itself. The video stays open and playing after the return.
        if (video != name) position = 0;
        video = name;
        duration = 100;
        playing = true;
        for (int frame = 0; frame < int(seconds * 60); ++frame) {
            RunFrames(1);
            position += 1.0 / 60;
        }
    }

    std::unique_ptr<backends::SqlitePlayHistory> history;
    history::WatchTracker* tracker = nullptr;
    std::string video;
    bool playing = false;
    double position = 0, duration = 0;
    std::vector<double> seeks;
};

TEST_F(TrackerTest, AVideoOpenedByHandContinuesAndAutoplaysNextStartsAtZero) {
    positions().Remember("Twinkle", 42, 100);
    positions().Remember("Baa Baa", 30, 100);
    Play("Twinkle", 3);
    ASSERT_EQ(seeks, std::vector<double>{42}) << "the video did not continue where it was left";

    tracker->OnVideoEnded();  // Twinkle ends; autoplay opens Baa Baa in the same frame
    Play("Baa Baa", 20);
    EXPECT_EQ(seeks.size(), 1u) << "autoplay's next video did not start at 0";
    EXPECT_EQ(positions().StartAt("Twinkle"), 0) << "a finished video resumes";

    // The frame after the name is emptied is what lets the tracker notice the closing. The result
    // near 20 also shows that the 30 stored earlier was replaced.
    video.clear();  // closed by home 20 s in
    RunFrames(1);
    EXPECT_NEAR(positions().StartAt("Baa Baa"), 20, 1);

    const auto plays = history->Since(0, 10);
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].video, "Twinkle");
    // Time watched counts, not the position reached: the video ran from 42 to about 45, which
    // makes 3 seconds.
    EXPECT_NEAR(plays[0].seconds, 3, 1);
    EXPECT_EQ(plays[1].video, "Baa Baa");
    EXPECT_NEAR(plays[1].seconds, 20, 1);
}

TEST_F(TrackerTest, TheSameVideoAgainAfterItsEndIsANewPlayFromZero) {
    Play("Twinkle", 15);
    tracker->OnVideoEnded();
    position = 0;
    Play("Twinkle", 2);  // autoplay with one cached video opens it again
    EXPECT_TRUE(seeks.empty());
    // Only the ended play is recorded so far; the second is still open and joins the history once
    // the video is closed.
    EXPECT_EQ(history->Since(0, 10).size(), 1u);
    video.clear();
    RunFrames(1);
    EXPECT_EQ(history->Since(0, 10).size(), 2u);
    EXPECT_EQ(positions().StartAt("Twinkle"), 0) << "2 s in is too early to keep";
}

TEST_F(TrackerTest, WithResumeSwitchedOffEveryVideoStartsAtZero) {
    positions().Remember("Twinkle", 42, 100);
    positions().SetOn(false);
    // Thirty of 100 seconds would normally be kept, so reading 42 at the end shows that nothing
    // was written while the switch was off.
    Play("Twinkle", 30);
    video.clear();
    RunFrames(1);
    EXPECT_TRUE(seeks.empty());
    positions().SetOn(true);
    EXPECT_EQ(positions().StartAt("Twinkle"), 42) << "switching off rewrote the kept position";
}

}  // namespace
