// The limit over simulated frames: time counts only while a video plays in the open
// player, the grace lets the video end (or runs out after five minutes), the break
// screen comes at once on a start past the limit and goes when a grown-up gives more
// time, and the clock in the corner shows the last five minutes.
#include "screentime/ScreenTimeKeeper.h"

#include <gtest/gtest.h>

#include "platform/engine/SceneObject.h"
#include "platform/ui/Text.h"
#include "screentime/BreakScreen.h"
#include "screentime/ScreenTime.h"
#include "support/PlatformFixture.h"
#include "support/SimulatedDateClock.h"

namespace {

using namespace std::chrono;

class KeeperTest : public support::PlatformTest {
protected:
    KeeperTest() { platform.dateClock = &_date; }

    // The keeper with its break screen and clock, on a limit of `limit` minutes of
    // which `used` seconds are gone.
    ScreenTimeKeeper& Start(int limit, int used) {
        screenTime().SetLimitMinutes(limit);
        screenTime().AddSeconds(used);
        auto& breakObject = world().CreateObject("BreakScreen");
        breakObject.SetActive(false);
        breakScreen = &breakObject.AddComponent<BreakScreen>();
        auto& clockObject = world().CreateObject("Clock");
        clockObject.SetActive(false);
        auto& text = clockObject.AddComponent<gui::Text>();
        auto& keeper = world().CreateObject("ScreenTime").AddComponent<ScreenTimeKeeper>();
        keeper.platform = &platform;
        keeper.isPlayerOpen = [this] { return open; };
        keeper.isVideoPlaying = [this] { return playing; };
        keeper.closePlayer = [this] {
            open = playing = false;
            ++closes;
        };
        keeper.breakScreen = breakScreen->handle<BreakScreen>();
        keeper.warningClock = clockObject.handle();
        keeper.warningText = engine::Handle<gui::Text>(&text);
        clock = &text;
        return keeper;
    }

    ScreenTime screenTime() { return ScreenTime(preferences(), *platform.dateClock); }
    bool BreakShown() const { return breakScreen->IsShown(); }

    bool open = false, playing = false;
    int closes = 0;
    BreakScreen* breakScreen = nullptr;
    gui::Text* clock = nullptr;

private:
    const sys_seconds _today = sys_days{year{2026} / 5 / 4} + hours{10};
    support::SimulatedDateClock _date{_today};
};

TEST_F(KeeperTest, TimeCountsOnlyWhileAVideoPlaysInTheOpenPlayer) {
    Start(60, 0);
    const struct {
        bool open, playing, minimised;
        int counted;  // seconds counted in 10 s
        const char* what;
    } states[] = {{false, false, false, 0, "on the grid"},
                  {true, false, false, 0, "paused"},
                  {true, true, false, 10, "playing"},
                  {true, true, true, 0, "playing in a minimised app"},
                  {false, true, false, 0, "closed while the playback still runs"}};
    for (const auto& state : states) {
        SCOPED_TRACE(state.what);
        open = state.open;
        playing = state.playing;
        world().SetApplicationPaused(state.minimised);
        const int before = screenTime().SecondsToday();
        RunFor(10);
        EXPECT_NEAR(screenTime().SecondsToday() - before, state.counted, 1);
    }
    EXPECT_FALSE(BreakShown());
}

TEST_F(KeeperTest, AtTheLimitTheVideoPlaysToItsEndThenTheBreakComes) {
    auto& keeper = Start(15, 15 * 60 - 2);
    open = playing = true;
    RunFor(5);
    EXPECT_EQ(keeper.phase(), ScreenTimeKeeper::Phase::Grace);
    EXPECT_FALSE(keeper.MayPlayOn()) << "autoplay may go on past the limit";
    EXPECT_FALSE(BreakShown()) << "the break cut the video short";
    EXPECT_TRUE(screenTime().LimitReached());

    open = playing = false;  // the video ended and the playlist closed the player
    RunFrames(1);
    EXPECT_TRUE(BreakShown());
    EXPECT_EQ(keeper.phase(), ScreenTimeKeeper::Phase::Break);
}

TEST_F(KeeperTest, TheGraceEndsAfterFiveMinutesOfPlaying) {
    Start(30, 30 * 60 - 1);
    open = playing = true;
    RunFor(2);
    playing = false;  // a pause does not use the grace up
    RunFor(600);
    EXPECT_FALSE(BreakShown());
    playing = true;
    RunFor(ScreenTimeKeeper::GRACE_SECONDS - 10);
    EXPECT_FALSE(BreakShown());
    RunFor(10);
    EXPECT_TRUE(BreakShown()) << "the grace outlasted five minutes";
    EXPECT_EQ(closes, 1) << "the player was not closed";
}

TEST_F(KeeperTest, AStartPastTheLimitShowsTheBreakAtOnceUntilMoreTimeIsGiven) {
    auto& keeper = Start(45, 45 * 60);
    RunFrames(1);
    EXPECT_TRUE(BreakShown());

    open = playing = true;  // whatever opens the player under the break is closed again
    RunFrames(1);
    EXPECT_FALSE(open);
    RunFor(5);
    EXPECT_EQ(screenTime().SecondsToday(), 45 * 60);

    screenTime().GiveExtraTime();
    RunFrames(1);
    EXPECT_FALSE(BreakShown());
    EXPECT_TRUE(keeper.MayPlayOn());

    screenTime().SetLimitMinutes(30);  // a lower limit takes effect at once
    RunFrames(1);
    EXPECT_TRUE(BreakShown());
    screenTime().SetLimitMinutes(0);
    RunFrames(1);
    EXPECT_FALSE(BreakShown());
}

TEST_F(KeeperTest, TheClockShowsTheLastFiveMinutesInThePlayer) {
    Start(15, 10 * 60 - 3);
    open = playing = true;
    RunFor(1);
    EXPECT_FALSE(clock->gameObject().activeSelf()) << "shown with more than five minutes left";
    RunFor(5);
    EXPECT_TRUE(clock->gameObject().activeSelf());
    EXPECT_EQ(clock->text().substr(0, 3), "4:5") << clock->text();
    open = playing = false;
    RunFrames(1);
    EXPECT_FALSE(clock->gameObject().activeSelf()) << "shown with the player closed";
}

}  // namespace
