// Today's screen time in the real preference store: the local-midnight reset on days of
// 23, 24 and 25 hours and on a day whose midnight does not exist, no time given back by
// a restart or a clock set back, and damaged stored values.
#include "screentime/ScreenTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "support/LogCapture.h"
#include "support/PlatformFixture.h"

namespace {

using namespace std::chrono;

// Sets the process's time zone for one test.
class TimeZone {
public:
    // TZ names must be known to the system's zone database. The old value is copied before
    // setenv() runs, because the pointer from getenv() may stop being valid once the environment
    // changes.
    explicit TimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) _old = old;
        setenv("TZ", zone, 1);
        // The C library keeps the zone it last loaded, so a changed TZ is sure to count only after
        // tzset().
        tzset();
    }
    ~TimeZone() {
        // Removing the variable brings back the system's own zone, whereas setting it to an empty
        // string would select UTC.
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
    ScreenTimeTest() {
        // The clock reads `now` at each call, so a test moves time just by assigning to `now`,
        // even for a counter that already exists.
        DateUtils::SetClock([this] { return DateUtils::DateTime(now); });
    }
    // The installed clock holds `this` and must be gone before the fixture is.
    ~ScreenTimeTest() override { DateUtils::SetClock({}); }

    // Builds a new counter on each call. What one call sees of an earlier one must therefore come
    // through the preference store and not through the object.
    ScreenTime screenTime() { return ScreenTime(preferences()); }

    sys_seconds now = sys_days{year{2026} / 6 / 10} + hours{12};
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

TEST_F(ScreenTimeTest, NoTimeIsGivenBackByARestartOrAClockSetBack) {
    screenTime().SetLimitMinutes(15);
    // Exactly the limit of 900 seconds, which already counts as reached.
    screenTime().AddSeconds(15 * 60);
    ASSERT_TRUE(screenTime().LimitReached());

    ReopenPreferences();  // written without a Save(), as a killed app would leave it
    EXPECT_EQ(screenTime().SecondsToday(), 15 * 60);
    EXPECT_TRUE(screenTime().LimitReached());

    now -= days{1};
    EXPECT_TRUE(screenTime().LimitReached()) << "setting the clock a day back gave a fresh day";
    now -= days{400};
    EXPECT_TRUE(screenTime().LimitReached());
    // The moves add up to -1 - 400 + 402 = +1 day, so this is 11 June, one day after the day on
    // which the time was counted.
    now += days{402};
    EXPECT_FALSE(screenTime().LimitReached()) << "the next real day starts afresh";
    EXPECT_EQ(screenTime().SecondsToday(), 0);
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
