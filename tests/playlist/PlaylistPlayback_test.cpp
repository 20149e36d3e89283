/*
 * Drives the playlist of a test player scene with taps, video events and frames, and checks which
 * files get opened, which status the buttons show and which analytics events come out. A test
 * caches its videos first, calls Load() to build the scene, acts through playlist or ui, and then
 * reads what video, audio and analytics recorded. Buttons are addressed by index: Media(1) is the
 * video cached as b and Media(3) the one cached as d. The clock behind the logged times is utcNow,
 * which the tests move by hand, while events given to Push() take effect when frames are run.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <thread>

#include "core/Master.h"
#include "platform/backends/sqlite/SqlitePlayHistory.h"
#include "platform/services/PreferenceStore.h"
#include "platform/ui/Text.h"
#include "player/PlayerSceneFixture.h"
#include "player/Toast.h"
#include "settings/UserSetting.h"

namespace {

using player_testing::PlayerSceneTest;
using services::VideoEventKind;
using testing::ElementsAre;

class PlaylistPlaybackTest : public PlayerSceneTest {};

TEST_F(PlaylistPlaybackTest, NextAndPreviousPickTheNearestCachedVideoWithWrapAround) {
    Cache("b");
    Cache("d");
    Load();
    // Nothing current yet: next searches from the first button, previous has no answer.
    EXPECT_EQ(playlist->GetNextMedia(), Media(1));
    EXPECT_EQ(playlist->GetPreviousMedia(), nullptr);

    // Only indexes 1 and 3 are cached, so both directions skip 0 and 2. From 3, next runs past the
    // end and comes round to 1; from 1, previous runs past the front and comes to 3.
    const struct { size_t playing, next, previous; } cases[] = {{1, 3, 3}, {3, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.playing);
        // The tap makes the button current, and next and previous count from there. In the second
        // turn it also has to take PLAYING away from Media(1), which the last two checks rely on.
        playlist->OnMediaClicked(Media(c.playing));
        EXPECT_EQ(playlist->GetNextMedia(), Media(c.next));
        EXPECT_EQ(playlist->GetPreviousMedia(), Media(c.previous));
    }
    // Only B and D were ever opened, in tap order.
    EXPECT_THAT(video->opened, ElementsAre(PathOf("b"), PathOf("d")));
    EXPECT_EQ(Media(3)->GetMediaStatus(), MediaStatus::PLAYING);
    EXPECT_EQ(Media(1)->GetMediaStatus(), MediaStatus::PLAY);
}

TEST_F(PlaylistPlaybackTest, WithNothingPlayableNextAndPreviousAreNoneAndTheButtonsDoNothing) {
    Load();  // no video cached
    EXPECT_EQ(playlist->GetNextMedia(), nullptr);
    EXPECT_EQ(playlist->GetPreviousMedia(), nullptr);
    // With no neighbour to go to, both direction values and the up-next button must cope with the
    // null answers checked above.
    ui->OnDirectionButtonClicked(0);
    ui->OnDirectionButtonClicked(1);
    ui->OnUpnextClicked();
    EXPECT_TRUE(video->opened.empty());

    // Emptied in place after loading, so the search runs over zero buttons; a wrap-around taken
    // modulo the list size would divide by zero here.
    playlist->videoThumbnails.clear();  // an empty catalogue
    EXPECT_EQ(playlist->GetNextMedia(), nullptr);
    EXPECT_EQ(playlist->GetPreviousMedia(), nullptr);
}

TEST_F(PlaylistPlaybackTest, ReplayingTheOnlyCachedVideoLeavesItPlayWhileItPlays) {
    Cache("b");
    Load();
    playlist->OnMediaClicked(Media(1));
    EXPECT_EQ(Media(1)->GetMediaStatus(), MediaStatus::PLAYING);
    // The only cached video is its own neighbour on both sides, so the button press below opens
    // the same file again instead of doing nothing.
    ASSERT_EQ(playlist->GetNextMedia(), Media(1));
    ASSERT_EQ(playlist->GetPreviousMedia(), Media(1));
    ui->OnDirectionButtonClicked(1);
    EXPECT_THAT(video->opened, ElementsAre(PathOf("b"), PathOf("b")));
    // A replay ends with the button on PLAY while the player is still open, so the status of a
    // button alone does not tell whether its video is on.
    EXPECT_EQ(Media(1)->GetMediaStatus(), MediaStatus::PLAY);
    EXPECT_TRUE(ui->IsVideoPlayerOpened());
}

TEST_F(PlaylistPlaybackTest, FirstFrameStartsPlaybackAndEachOpenAddsOneMorePlayRequest) {
    Cache("b");
    Load();
    playlist->OnMediaClicked(Media(1));
    playlist->OnMediaClicked(Media(1));
    // Clears what the taps may have left, so the last check shows the effect of the first frame
    // and not of the taps.
    video->playing = false;
    video->Push(VideoEventKind::FirstFrameReady);
    RunFrames(1);
    EXPECT_EQ(video->plays, 2);  // two registrations of SetPrepared, both run
    EXPECT_TRUE(video->playing);
}

// An 8 MiB name in the catalogue reaches the history and the analytics cut to what the
// button shows.
TEST_F(PlaylistPlaybackTest, AHugeNameIsCutWhereItEntersSoNoStoreOrEventHoldsMore) {
    const std::string name = "\xc3\xa9" + std::string(8 << 20, 'a');  // starts with a two-byte character
    // The kept text is 299 characters in 300 bytes, because the first one takes two. The ellipsis
    // adds one character of three bytes, so shown.size() is 303, the byte limit for the events and
    // properties below.
    const std::string shown = "\xc3\xa9" + std::string(298, 'a') + "\u2026";
    WriteCatalogue({"a", "b"}, {"Rhyme a", name});
    auto history = backends::SqlitePlayHistory::Open(dataFolder());
    ASSERT_TRUE(history);
    // platform gets a plain pointer while the test owns the history. It is set before Load() and
    // cleared again further down, before the local object goes away.
    platform.history = history.get();
    Cache("b");
    withWatchTracking = true;
    Load();
    EXPECT_EQ(Media(1)->GetMediaName(), shown);

    playlist->OnMediaClicked(Media(1));
    video->Push(VideoEventKind::FirstFrameReady);
    // Lets the video run for 180 frames before the home button ends it; the two frames after that
    // belong to the closing, and the one row it leaves is read afterwards.
    RunFrames(3 * 60);
    ui->OnHomeButtonClicked();
    RunFrames(2);
    platform.history = nullptr;

    const auto plays = history->Since(0, 10);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].video, shown);
    // "video_start" goes through the analytics worker's thread.
    const support::RecordingAnalytics::Event started{"video_start", "Playing", shown};
    auto events = analytics.events();
    // Polls for at most 30 seconds of real time and takes a fresh copy of the events after each
    // pause. Running out of time is not an error here; the Contains check below then reports the
    // lacking event.
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
         std::find(events.begin(), events.end(), started) == events.end() &&
         std::chrono::steady_clock::now() < until;
         events = analytics.events())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    for (const auto& event : events) {
        EXPECT_LE(event.name.size(), shown.size());
        EXPECT_LE(event.parameterName.size(), shown.size());
        EXPECT_LE(event.parameterValue.value_or("").size(), shown.size());
    }
    EXPECT_THAT(events, testing::Contains(started));
    for (const auto& property : analytics.properties()) EXPECT_LE(property.name.size(), shown.size());
}

TEST_F(PlaylistPlaybackTest, TapOnADownloadingVideoOnlyToastsAndCounts) {
    Load();
    Media(2)->SetMediaStatus(MediaStatus::DOWNLOADING);
    utcNow += std::chrono::seconds(5);
    // Puts a known value in place first, so the inequality below can only hold if the tap stored a
    // new start time.
    preferences().SetString("main_activity_start_time", "");
    playlist->OnMediaClicked(Media(2));

    EXPECT_TRUE(video->opened.empty());
    EXPECT_EQ(Media(2)->GetMediaStatus(), MediaStatus::DOWNLOADING);
    EXPECT_EQ(screen.toast->toastText->text(), "Video Download In Progress !!");
    EXPECT_THAT(audio.effects, testing::Contains("PLOP"));
    EXPECT_EQ(preferences().GetInt("video_count"), 1);
    EXPECT_NE(preferences().GetString("main_activity_start_time"), "");
    const auto events = analytics.events();
    ASSERT_FALSE(events.empty());
    // The tap's own event is the last one: it carries the shown name as its event name and leaves
    // the parameter name empty. The property of the same name holds the new count, 1.
    EXPECT_EQ(events.back().name, "Rhyme c");
    EXPECT_EQ(events.back().parameterName, "");
    EXPECT_THAT(analytics.properties(),
                testing::Contains(support::RecordingAnalytics::Property{"Rhyme c", "1"}));
}

TEST_F(PlaylistPlaybackTest, AutoplayOffClosesThePlayerAndLogsTheEndBeforeTheTimeSpent) {
    Cache("b");
    Load();
    // Set after Load(), so the playlist has to read the setting later than its loading.
    Master::instance()->usersettings()->SetAutoPlayVal(false);
    playlist->OnMediaClicked(Media(1));
    RunFrames(1);
    utcNow += std::chrono::seconds(42);
    video->Push(VideoEventKind::FinishedPlaying);
    RunFrames(1);

    std::vector<std::string> names = AnalyticsEventNames();
    auto end = std::find(names.begin(), names.end(), "video_end");
    auto spent = std::find(names.begin(), names.end(), "main_activity_spent_time");
    ASSERT_NE(end, names.end());
    ASSERT_NE(spent, names.end());
    // Both iterators point into names, so comparing them compares positions. The same offsets then
    // serve as indexes into events, which works because both lists hold the events in the order
    // they were logged.
    EXPECT_LT(end, spent);
    const auto events = analytics.events();
    EXPECT_EQ(events[end - names.begin()].parameterValue, "Rhyme b");
    // The stored click time reads back exactly: 42 s of the test's clock.
    EXPECT_EQ(events[spent - names.begin()].parameterName, "42");
    EXPECT_FALSE(ui->IsVideoPlayerOpened());
    EXPECT_EQ(video->stops, 1);
    EXPECT_EQ(Media(1)->GetMediaStatus(), MediaStatus::PLAY);
}

TEST_F(PlaylistPlaybackTest, AutoplayOnPlaysTheNextCachedVideoInTheOpenPlayer) {
    Cache("b");
    Cache("d");
    Load();
    Master::instance()->usersettings()->SetAutoPlayVal(true);
    playlist->OnMediaClicked(Media(3));
    // Media(3) is the last cached button, so autoplay has to wrap round to Media(1) to find the
    // next one.
    video->Push(VideoEventKind::FinishedPlaying);
    RunFrames(1);
    EXPECT_THAT(video->opened, ElementsAre(PathOf("d"), PathOf("b")));
    EXPECT_TRUE(ui->IsVideoPlayerOpened());
    EXPECT_EQ(Media(1)->GetMediaStatus(), MediaStatus::PLAYING);
    EXPECT_EQ(Media(3)->GetMediaStatus(), MediaStatus::PLAY);
    // One sound comes from the tap and one from the automatic change.
    EXPECT_EQ(std::count(audio.effects.begin(), audio.effects.end(), "PLOP"), 2);
}

TEST_F(PlaylistPlaybackTest, ClosingWithoutOrWithAnUnreadableStartTimeLogsNoTimeSpent) {
    Load();
    // The last string has the shape of a stored time but impossible values such as hour 25, which
    // a parser that only splits the text would accept. Events pile up over the turns, so one
    // logged too many also fails the later turns.
    for (const char* stored : {"", "not a date", "13/45/2026 25:00:00.000 +00:00"}) {
        SCOPED_TRACE(stored);
        preferences().SetString("main_activity_start_time", stored);
        playlist->OnMediaPlayerClosed();
        EXPECT_THAT(AnalyticsEventNames(), testing::Not(testing::Contains("main_activity_spent_time")));
    }
}

}  // namespace

namespace {

// The click time is stored as local text; the time spent must come out right in any
// zone, including across the hour that repeats when daylight saving ends.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        // The old value is copied before setenv, which may overwrite or free the text that getenv
        // points to.
        if (const char* old = std::getenv("TZ")) _old = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedTimeZone() {
        if (_old)
            setenv("TZ", _old->c_str(), 1);
        else
            unsetenv("TZ");
        // The C library may keep using the zone it read earlier until tzset runs, so it is called
        // again after the variable is put back.
        tzset();
    }

private:
    // Empty when TZ was not set at all, in which case the destructor removes the variable instead
    // of setting it to some text.
    std::optional<std::string> _old;
};

TEST_F(PlaylistPlaybackTest, TimeSpentIsExactInAnyTimeZone) {
    Cache("b");
    Load();
    Master::instance()->usersettings()->SetAutoPlayVal(false);
    using namespace std::chrono;
    // 09:00 UTC is 14:30 in Kolkata, an offset with a half hour. In New York 05:30 and 06:30 UTC
    // both read 01:30, so the stored text must carry its offset; without it the time spent would
    // come out as 0 instead of 3600.
    const struct {
        const char* zone;
        sys_seconds click;
    } cases[] = {
        {"UTC", sys_days{year{2026} / 3 / 14} + hours{9}},
        {"Asia/Kolkata", sys_days{year{2026} / 3 / 14} + hours{9}},
        // 01:30 EDT; an hour later it is 01:30 EST.
        {"America/New_York", sys_days{year{2026} / 11 / 1} + hours{5} + minutes{30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone);
        // Must be in force before the tap, which writes the local text, and must last until the
        // closing reads it back. The destructor restores the zone at the end of each turn, also
        // when an ASSERT leaves the test early.
        ScopedTimeZone zone(c.zone);
        utcNow = c.click;
        playlist->OnMediaClicked(Media(1));
        utcNow += hours{1};
        video->Push(VideoEventKind::FinishedPlaying);
        RunFrames(1);
        const auto events = analytics.events();
        ASSERT_FALSE(events.empty());
        // Closing logs the time spent last, so back() is this turn's event although those of
        // earlier turns are still in the list.
        EXPECT_EQ(events.back().name, "main_activity_spent_time");
        EXPECT_EQ(events.back().parameterName, "3600");
    }
}

}  // namespace
