/*
 * Starts and restarts the app under a clock the tests control and checks what a start leaves in
 * the preference store: session counters, install time, days since then and the three switches. A
 * start reads `utcNow`, so a test moves it first, then calls StartApp() or RestartApp(), then
 * reads the keys. A restart reopens the same store, which is how the install time and the counters
 * carry over. The test that damages the install time builds a separate fixture for each case, so
 * no damage reaches the next one.
 */
#include <gtest/gtest.h>

#include "core/Master.h"
#include "settings/UserSetting.h"
#include "support/AppStartFixture.h"

namespace {

using namespace std::chrono;

const char* const TIMESTAMP_SUFFIXES[] = {"year", "month", "day", "hour", "minute", "second"};

class SessionStart : public support::AppStartTest {
protected:
    // The fallback -999 is a value no test expects, so a missing key cannot pass for a stored 0 or
    // for the -1 days of a clock set back.
    int Int(const std::string& key) { return preferences().GetInt(key, -999); }

    // Splits a UTC time into the six stored numbers. Call it with the time of the first start,
    // also after restarts, to show that the install time did not move.
    void ExpectInstallTime(sys_seconds time) {
        auto day = floor<days>(time);
        year_month_day date{day};
        hh_mm_ss clock{time - day};
        EXPECT_EQ(Int("InstallTimeStamp_year"), static_cast<int>(date.year()));
        // A chrono month or day converts only to unsigned, hence the two casts.
        EXPECT_EQ(Int("InstallTimeStamp_month"), static_cast<int>(static_cast<unsigned>(date.month())));
        EXPECT_EQ(Int("InstallTimeStamp_day"), static_cast<int>(static_cast<unsigned>(date.day())));
        EXPECT_EQ(Int("InstallTimeStamp_hour"), clock.hours().count());
        EXPECT_EQ(Int("InstallTimeStamp_minute"), clock.minutes().count());
        EXPECT_EQ(Int("InstallTimeStamp_second"), clock.seconds().count());
    }
};

TEST_F(SessionStart, FirstStartCountsOneSessionAndSeedsTheSwitches) {
    // 09:00 becomes 23:03:07, so hour, minute and second all differ and swapped fields would show.
    utcNow += hours{14} + minutes{3} + seconds{7};
    size_t propertiesBeforeMainScene = 0;
    // Replaces the fixture's empty scene and notes how many analytics properties were set when the
    // main scene is built. RestartApp() registers the empty scene again, so this runs for the
    // first start only.
    world().RegisterScene("Rhyme",
                          [&](engine::Scene&) { propertiesBeforeMainScene = analytics.properties().size(); });
    StartApp();

    EXPECT_EQ(Int("AppSessionCount"), 1);
    EXPECT_EQ(Int("SessionCounter"), 1);
    EXPECT_EQ(Int("user_session_count"), 1);
    EXPECT_EQ(Int("DaysSinceInstalled"), 0);
    ExpectInstallTime(utcNow);
    EXPECT_EQ(Int("bgmusic"), 1);
    EXPECT_EQ(Int("sound"), 1);
    EXPECT_EQ(Int("autoplay"), 1);

    auto properties = analytics.properties();
    ASSERT_EQ(properties.size(), 2u);
    EXPECT_EQ(properties[0], (support::RecordingAnalytics::Property{"user_session_count", "1"}));
    EXPECT_EQ(properties[1].name, "user_day_count");
    EXPECT_FALSE(properties[1].value.empty());
    EXPECT_EQ(propertiesBeforeMainScene, 2u);

    // Every counter moves on by one per start; the install time stays.
    auto installed = utcNow;
    // From 14 March 23:03:07 to 16 March 05:03:07 the date changes twice, yet only one whole day
    // has passed, so 1 is expected.
    utcNow += hours{30};
    RestartApp();
    EXPECT_EQ(Int("AppSessionCount"), 2);
    EXPECT_EQ(Int("SessionCounter"), 2);
    EXPECT_EQ(Int("user_session_count"), 2);
    EXPECT_EQ(Int("DaysSinceInstalled"), 1);
    ExpectInstallTime(installed);
    // The recorder belongs to the fixture and outlives the restart, so the second start's
    // properties follow the first two.
    EXPECT_EQ(analytics.properties()[2], (support::RecordingAnalytics::Property{"user_session_count", "2"}));
}

// Division by 86400 drops the fraction on both sides of zero: -90000 seconds are -1.04 days and
// give -1, and -1 second gives 0. Rounding down would give -2 and -1.
TEST_F(SessionStart, DaysSinceInstalledAreWholeDaysTruncatedTowardZero) {
    struct Case {
        long long secondsLater;
        int days;
    };
    const Case cases[] = {
        {259199, 2},   // 2 days 23:59:59
        {259200, 3},   // exactly 3 days
        {1, 0},        // a second later is not yet a day
        {-90000, -1},  // the clock was set back
        {-1, 0},
    };
    StartApp();
    const auto installed = utcNow;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.secondsLater);
        // Counted from the install time and not from the previous case, so the order of the cases
        // does not matter.
        utcNow = installed + seconds{c.secondsLater};
        RestartApp();
        EXPECT_EQ(Int("DaysSinceInstalled"), c.days);
        ExpectInstallTime(installed);
    }
}

// Damages the stored time between two starts. For "31 April" each number is in range by itself and
// only the combination is no date, so checking the fields one by one would not catch it.
TEST(InstallTime, AMissingOrInvalidOneIsRecreatedWithZeroDays) {
    struct Case {
        const char* name;
        std::function<void(services::IPreferenceStore&)> damage;
    };
    const Case cases[] = {
        {"removed",
         [](services::IPreferenceStore& store) {
             for (const char* suffix : TIMESTAMP_SUFFIXES)
                 store.DeleteKey(std::string("InstallTimeStamp_") + suffix);
         }},
        {"31 April",
         [](services::IPreferenceStore& store) {
             store.SetInt("InstallTimeStamp_month", 4);
             store.SetInt("InstallTimeStamp_day", 31);
         }},
        {"hour 24", [](services::IPreferenceStore& store) { store.SetInt("InstallTimeStamp_hour", 24); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        support::AppStartFixture app;
        app.StartApp();
        c.damage(app.preferences());
        // Had the old time been accepted, the next start would count 5 days. The expected 0, and
        // the 19th as the new day, show that the time was written anew.
        app.utcNow += days{5};
        app.RestartApp();
        EXPECT_EQ(app.preferences().GetInt("DaysSinceInstalled", -1), 0);
        EXPECT_EQ(app.preferences().GetInt("InstallTimeStamp_day"),
                  static_cast<int>(static_cast<unsigned>(year_month_day{floor<days>(app.utcNow)}.day())));
        // From the new install time on, days count again.
        app.utcNow += days{2};
        app.RestartApp();
        // 2 and not 7: the days run from the recreated time.
        EXPECT_EQ(app.preferences().GetInt("DaysSinceInstalled", -1), 2);
    }
}

// One stored switch is enough for the store to count as seeded. The other two stay missing, and a
// missing switch reads as off, unlike on a first start, where all three become 1.
TEST_F(SessionStart, AStoreHoldingOneSwitchIsNotReseeded) {
    preferences().SetInt("sound", 0);
    Master& hub = StartApp();
    EXPECT_FALSE(preferences().HasKey("bgmusic"));
    EXPECT_FALSE(preferences().HasKey("autoplay"));
    EXPECT_FALSE(hub.usersettings()->GetBGMusicVal());
    EXPECT_FALSE(hub.usersettings()->GetAutoPlayVal());
    EXPECT_FALSE(hub.usersettings()->GetSoundsVal());
}

}  // namespace
