// Today's screen time in the real preference store: the local-midnight reset on days of
// 23, 24 and 25 hours and on a day whose midnight does not exist, no time given back by
// a restart, the clock and time-zone moves, and damaged stored values.
#include "screentime/ScreenTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "history/LocalDay.h"
#include "support/LogCapture.h"
#include "support/PlatformFixture.h"
#include "support/SimulatedDateClock.h"

namespace {

using namespace std::chrono;

// Sets the process's time zone for one test.
class TimeZone {
public:
    explicit TimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) _old = old;
        Set(zone);
    }
    void Set(const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeZone() {
        if (_old.empty())
            unsetenv("TZ");
        else
            setenv("TZ", _old.c_str(), 1);
        tzset();
    }

private:
    std::string _old;
};

class ScreenTimeTest : public support::PlatformTest {
protected:
    ScreenTimeTest() { platform.dateClock = &_date; }

    ScreenTime screenTime() { return ScreenTime(preferences(), *platform.dateClock); }

    sys_seconds now = sys_days{year{2026} / 6 / 10} + hours{12};

private:
    support::SimulatedDateClock _date{now};
};

sys_seconds Utc(int y, unsigned m, unsigned d, int h, int mi, int s = 0) {
    return sys_days{year{y} / m / d} + hours{h} + minutes{mi} + seconds{s};
}

// For each zone, counts 600 seconds two hours before the last minute of a local day, then looks 30
// seconds before and 30 seconds after the change of date. A reset tied to UTC midnight or to a
// fixed 24 hours would miss one of the two.
TEST_F(ScreenTimeTest, TheCountStartsAgainAtLocalMidnightWhateverTheDayLength) {
    const struct {
        const char* zone;
        // Given in UTC. Berlin is at UTC+1 again by the evening of 25 October, so 22:59 UTC is
        // 23:59 there; on 29 March it is already at UTC+2, so 21:59 UTC is. In Santiago 03:59 UTC
        // is 23:59 on 5 September, and one minute later it is 01:00 on the 6th.
        sys_seconds lastMinute;  // the last minute of a local day
        const char* what;
    } days[] = {
        {"Europe/Berlin", Utc(2026, 10, 25, 22, 59), "25-hour day (clocks go back)"},
        {"Europe/Berlin", Utc(2026, 3, 29, 21, 59), "23-hour day (clocks go forward)"},
        {"Europe/Berlin", Utc(2026, 6, 10, 21, 59), "ordinary summer day"},
        {"America/Santiago", Utc(2026, 9, 6, 3, 59), "a day whose midnight is skipped"},
        {"UTC", Utc(2026, 12, 31, 23, 59), "new year"},
    };
    for (const auto& day : days) {
        SCOPED_TRACE(day.what);
        TimeZone zone(day.zone);
        // The cases are not in date order. With the October day still stored, the March case would
        // look like a clock set back, and its midnight would bring no reset.
        preferences().DeleteKey(ScreenTime::DAY_KEY);  // each case is a first day
        now = day.lastMinute - hours{2};
        // One counter lives across midnight, so the reset has to come while the app is running and
        // not only when a new counter is made.
        ScreenTime counter = screenTime();
        counter.AddSeconds(600);
        now = day.lastMinute + seconds{30};
        EXPECT_EQ(counter.SecondsToday(), 600) << "reset before local midnight";
        now = day.lastMinute + seconds{90};
        EXPECT_EQ(counter.SecondsToday(), 0) << "no reset after local midnight";
    }
}

TEST_F(ScreenTimeTest, NoTimeIsGivenBackByARestart) {
    screenTime().SetLimitMinutes(15);
    screenTime().AddSeconds(15 * 60);
    ASSERT_TRUE(screenTime().LimitReached());

    ReopenPreferences();  // written without a Save(), as a killed app would leave it
    EXPECT_EQ(screenTime().SecondsToday(), 15 * 60);
    EXPECT_TRUE(screenTime().LimitReached());
}

// From a count of 600 s, the clock (or the time zone) moves, and each step gives a count:
// a different date is a new day unless the local clock went back by less than a day
// behind the latest time counted at.
TEST_F(ScreenTimeTest, EachDateIsADayWhateverTheClockDid) {
    constexpr const char* PLUS_TWO = "<+02>-2";
    constexpr const char* UTC = "UTC0";
    struct Step {
        const char* what;
        sys_seconds at;
        int seconds;                 // today's count after the move
        const char* zone = nullptr;  // the time zone from this step on, when it changes
        int played = 0;              // counted after the move
    };
    const struct {
        const char* name;
        const char* zone;
        sys_seconds start;  // UTC
        std::vector<Step> steps;
    } cases[] = {
        {"forward a day", UTC, Utc(2026, 6, 10, 12, 0), {{"next day", Utc(2026, 6, 11, 12, 0), 0}}},
        {"400 days ahead, then back",
         UTC,
         Utc(2026, 6, 10, 12, 0),
         {{"400 days ahead", Utc(2027, 7, 15, 12, 0), 0, nullptr, 900},
          {"back to the right date", Utc(2026, 6, 10, 12, 5), 0},
          {"later that day", Utc(2026, 6, 10, 20, 0), 0},
          {"the next day", Utc(2026, 6, 11, 9, 0), 0}}},
        {"back an hour across midnight",
         UTC,
         Utc(2026, 6, 11, 0, 30),
         {{"an hour back", Utc(2026, 6, 10, 23, 30), 600},
          {"midnight again", Utc(2026, 6, 11, 0, 10), 600},
          {"past the hour it was at", Utc(2026, 6, 11, 8, 0), 600},
          {"the next midnight", Utc(2026, 6, 12, 0, 1), 0}}},
        {"back two days", UTC, Utc(2026, 6, 10, 12, 0), {{"two days back", Utc(2026, 6, 8, 12, 0), 0}}},
        {"back in steps that add up to more than a day",
         UTC,
         Utc(2026, 6, 11, 0, 30),
         {{"23:45 back", Utc(2026, 6, 10, 0, 45), 600}, {"55 minutes more", Utc(2026, 6, 9, 23, 50), 0}}},
        {"time zone moved west across midnight",
         PLUS_TWO,
         Utc(2026, 6, 10, 22, 30),  // 00:30 on the 11th
         {{"now 22:30 on the 10th", Utc(2026, 6, 10, 22, 31), 600, UTC},
          {"the 11th by the new zone", Utc(2026, 6, 11, 0, 1), 600}}},
        {"time zone moved east across midnight",
         UTC,
         Utc(2026, 6, 10, 23, 30),
         {{"now 01:30 on the 11th", Utc(2026, 6, 10, 23, 31), 0, PLUS_TWO}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TimeZone zone(c.zone);
        for (const char* key : {ScreenTime::DAY_KEY, ScreenTime::SECONDS_KEY, ScreenTime::LATEST_KEY})
            preferences().DeleteKey(key);
        now = c.start;
        screenTime().AddSeconds(600);
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.what);
            if (step.zone) zone.Set(step.zone);
            now = step.at;
            EXPECT_EQ(screenTime().SecondsToday(), step.seconds);
            EXPECT_EQ(preferences().GetInt(ScreenTime::DAY_KEY), history::LocalDay(DateUtils::DateTime(now)))
                << "the stored day is not today's";
            screenTime().AddSeconds(step.played);
        }
    }
}

TEST_F(ScreenTimeTest, ExtraTimeIsForTodayOnlyAndSecondsSaturate) {
    screenTime().SetLimitMinutes(30);
    screenTime().AddSeconds(30 * 60);
    // The limit of 1800 seconds is used up, and the extra time adds 900.
    screenTime().GiveExtraTime();
    EXPECT_EQ(screenTime().SecondsLeft(), 15 * 60);
    // Five seconds more than are left: the remainder stops at 0 instead of becoming -5.
    screenTime().AddSeconds(15 * 60 + 5);
    EXPECT_EQ(screenTime().SecondsLeft(), 0);

    // 2705 seconds are already counted, so this sum does not fit an int32_t and has to stop at the
    // maximum.
    screenTime().AddSeconds(std::numeric_limits<int32_t>::max());
    EXPECT_EQ(screenTime().SecondsToday(), std::numeric_limits<int32_t>::max()) << "the count wrapped";
    EXPECT_TRUE(screenTime().LimitReached());

    now += days{1};
    EXPECT_EQ(screenTime().SecondsLeft(), 30 * 60) << "yesterday's extra time carried over";

    // A limit of 0 means no limit: there is no remaining time to report, and the limit is never
    // reached.
    screenTime().SetLimitMinutes(0);
    EXPECT_EQ(screenTime().SecondsLeft(), std::nullopt);
    EXPECT_FALSE(screenTime().LimitReached());
    screenTime().SetLimitMinutes(20);  // not one of the choices
    EXPECT_EQ(screenTime().LimitMinutes(), 0);
}

// A bad limit reads as 0, hence no limit and nullopt. Bad seconds read as 0 and leave the full
// 3600. Month 13 is no date, so a new day starts, also with 3600. Bad extra time reads as 0 and
// leaves 3600 - 60 = 3540.
TEST_F(ScreenTimeTest, DamagedStoredValuesReadAsTheDefaultWithOneLogLine) {
    const int HOUR = 60 * 60;
    const struct {
        const char* key;
        services::PreferenceValue stored;
        std::optional<int> left;  // what SecondsLeft() gives with a 60-minute limit and 60 s counted
    } cases[] = {
        {ScreenTime::LIMIT_KEY, std::string("sixty"), std::nullopt},
        {ScreenTime::LIMIT_KEY, int32_t{17}, std::nullopt},
        {ScreenTime::LIMIT_KEY, int32_t{-15}, std::nullopt},
        {ScreenTime::SECONDS_KEY, int32_t{-40}, HOUR},
        {ScreenTime::SECONDS_KEY, 12.5f, HOUR},
        {ScreenTime::DAY_KEY, int32_t{20261399}, HOUR},  // a new day starts
        {ScreenTime::EXTRA_KEY, int32_t{-15}, HOUR - 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        ScreenTime counter = screenTime();
        counter.SetLimitMinutes(60);
        // Lets the counter settle on today before the seconds are written behind its back. A day
        // that started only later would clear the 60 seconds.
        counter.SecondsToday();
        // These direct writes also replace what the previous case damaged.
        preferences().SetInt(ScreenTime::SECONDS_KEY, 60);
        preferences().SetInt(ScreenTime::EXTRA_KEY, 0);
        // Stores the value under its own type, since a wrong type is part of the damage. The
        // branches are `if constexpr` because each call compiles for just one of the types.
        std::visit(
            [&](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, int32_t>) {
                    preferences().SetInt(c.key, value);
                } else if constexpr (std::is_same_v<T, float>) {
                    preferences().SetFloat(c.key, value);
                } else {
                    preferences().SetString(c.key, value);
                }
            },
            c.stored);
        // Starts after the writes, so the captured lines come from the two reads below. The second
        // read must give the same result without logging again.
        support::LogCapture log;
        EXPECT_EQ(counter.SecondsLeft(), c.left);
        EXPECT_EQ(counter.SecondsLeft(), c.left);
        size_t lines = 0;
        for (const std::string& line : log.lines()) lines += line.find(c.key) != std::string::npos;
        EXPECT_EQ(lines, 1u);
    }
}

}  // namespace
