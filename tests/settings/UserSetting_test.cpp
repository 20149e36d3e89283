/*
 * Checks the switches, counters and dates that the app keeps in its preference store. The tests
 * write through one side and read through the other: raw integers go in under their keys and come
 * out of the getters, or a setter runs and the stored key is inspected. Both wrappers work on the
 * fixture's one store, so a direct write is what their next read finds.
 */
#include "settings/UserSetting.h"

#include <gtest/gtest.h>

#include "core/Master.h"
#include "device/AudioSource.h"
#include "device/BackGroundMusic.h"
#include "settings/DateUtils.h"
#include "settings/LocalStorage.h"
#include "support/AppStartFixture.h"
#include "support/RecordingAudio.h"

namespace {

using namespace std::chrono;

class UserSettingTest : public support::AppStartTest {
protected:
    UserSetting settings{preferences()};
    LocalStorage storage{preferences()};
};

TEST_F(UserSettingTest, OnlyAStoredOneReadsAsOn) {
    struct Case {
        int stored;
        bool on;
    };
    // 2 and -1 are there to tell "equal to one" from "not zero"; both must read as off.
    const Case cases[] = {{1, true}, {0, false}, {2, false}, {-1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        preferences().SetInt("bgmusic", c.stored);
        preferences().SetInt("sound", c.stored);
        preferences().SetInt("autoplay", c.stored);
        EXPECT_EQ(settings.GetBGMusicVal(), c.on);
        EXPECT_EQ(settings.GetSoundsVal(), c.on);
        EXPECT_EQ(settings.GetAutoPlayVal(), c.on);
        // The two fields differ in kind: BGMusic holds the raw integer, isSoundsOn the decision.
        // For a stored 2 they are 2 and false.
        EXPECT_EQ(settings.BGMusic, c.stored);
        EXPECT_EQ(settings.isSoundsOn, c.on);
    }
    // A switch of another type than an integer is off too.
    preferences().SetString("sound", "1");
    EXPECT_FALSE(settings.GetSoundsVal());
}

TEST_F(UserSettingTest, SwitchesAreStoredAsOneOrZeroAndSurviveARestart) {
    settings.SetSoundsVal(false);
    settings.SetAutoPlayVal(true);
    settings.SetPromoVersion(2.5f);
    ReopenPreferences();
    // The default of -1 tells a missing key from a stored 0.
    EXPECT_EQ(preferences().GetInt("sound", -1), 0);
    EXPECT_EQ(preferences().GetInt("autoplay", -1), 1);
    // A new object holds nothing from the setters above, so its values must come from the reopened
    // store.
    UserSetting reopened(preferences());
    EXPECT_FALSE(reopened.GetSoundsVal());
    EXPECT_TRUE(reopened.GetAutoPlayVal());
    EXPECT_EQ(reopened.GetPromoVersion(), 2.5f);
    EXPECT_EQ(reopened.promoVersion(), 2.5f);
}

TEST_F(UserSettingTest, TheMusicSwitchPausesAndPlaysTheMusicAtOnce) {
    support::RecordingAudio audio;
    platform.audio = &audio;
    auto& object = world().CreateObject("BackGroundMusic");
    auto& source = object.AddComponent<AudioSource>(AudioSource::Channel::Music, platform.audio);
    auto& music = object.AddComponent<BackGroundMusic>();
    music.bgMusicSource = source.handle<AudioSource>();
    source.SetClip(AudioClip{"BG", "/bundle/audioclips/BG.ogg"});
    source.Play();

    // The hub connects its settings' music switch to the music it was handed.
    Master::instance()->music = music.handle<BackGroundMusic>();
    // The music has to be set on the Master before this start, and the switch is then worked
    // through the hub's own settings, not the fixture's.
    UserSetting& hubSettings = *StartApp().usersettings();
    hubSettings.SetBGMusicVal(false);
    EXPECT_FALSE(audio.musicPlaying);
    EXPECT_EQ(preferences().GetInt("bgmusic", -1), 0);
    EXPECT_FALSE(hubSettings.isBGMuiscOn);
    hubSettings.SetBGMusicVal(true);
    EXPECT_TRUE(audio.musicPlaying);
    EXPECT_EQ(preferences().GetInt("bgmusic", -1), 1);
    // The recorder is a local and the fixture's platform outlives it, so the pointer is cleared
    // before the test body ends.
    platform.audio = nullptr;
}

TEST_F(UserSettingTest, DefaultsWhileNothingIsStored) {
    EXPECT_EQ(settings.appSessionCount(), 0);
    EXPECT_EQ(settings.GetPromoVersion(), 1.0f);
    EXPECT_TRUE(settings.IfValuesNull());
    settings.Init();
    EXPECT_FALSE(settings.IfValuesNull());
    EXPECT_TRUE(settings.GetBGMusicVal() && settings.GetSoundsVal() && settings.GetAutoPlayVal());
}

TEST_F(UserSettingTest, CountersIgnoreAnEmptyKey) {
    // A copy of the whole store, so that a write under any key would show, not only one under the
    // empty key.
    auto before = preferences().All();
    settings.SetCounter("", 5);
    storage.SetCounter("", 5);
    storage.IncreaseCounter("", 5);
    EXPECT_EQ(preferences().All(), before);

    storage.IncreaseCounter("SessionCounter", 2);
    storage.IncreaseCounter("SessionCounter", 3);
    EXPECT_EQ(storage.GetSessionCount(), 5);
    storage.SetCounter("DaysSinceInstalled", 4);
    EXPECT_EQ(storage.GetDaysSinceInstalled(), 4);
    settings.SetCounter("video_count", 9);
    EXPECT_EQ(preferences().GetInt("video_count"), 9);

    // At the largest int the count stays put; adding one would overflow.
    preferences().SetInt("SessionCounter", INT32_MAX);
    storage.UpdateSessionCount();
    EXPECT_EQ(storage.GetSessionCount(), INT32_MAX);
}

TEST_F(UserSettingTest, StoredDatesRoundTripAndInvalidOnesReadAsNow) {
    const sys_seconds leapDay = sys_days{year{2024} / 2 / 29} + hours{23} + minutes{59} + seconds{59};
    // The fraction is dropped, not rounded: 23:59:59.900 reads back as 23:59:59 and does not move
    // on to 1 March.
    DateUtils::SaveDateTime(preferences(), "T_", leapDay + milliseconds{900});
    EXPECT_EQ(DateUtils::GetDateTime(preferences(), "T_", utcNow), leapDay);
    EXPECT_EQ(preferences().GetInt("T_second"), 59);

    utcNow = leapDay + days{1};
    EXPECT_EQ(DateUtils::DifferenceInTimeFromNow_SEC(preferences(), "T_", utcNow), 86400);

    // Only the year changes; the stored month 2 and day 29 stay and no longer form a date. The
    // reader then returns the time passed in as now, which makes the difference 0.
    preferences().SetInt("T_year", 2023);  // 29 February of a common year
    EXPECT_EQ(DateUtils::GetDateTime(preferences(), "T_", utcNow), utcNow);
    EXPECT_EQ(DateUtils::DifferenceInTimeFromNow_SEC(preferences(), "T_", utcNow), 0);
    EXPECT_EQ(DateUtils::DifferenceInTimeFromNow_SEC(preferences(), "nothing stored_", utcNow), 0);

    // Centuries apart do not fit an int; the result saturates instead of wrapping.
    // Year 1 is beyond what a system_clock time point holds, so it is written as stored.
    for (const char* part : {"Old_year", "Old_month", "Old_day"}) preferences().SetInt(part, 1);
    // About 2023 years are some 64 billion seconds, while an int ends near 2.1 billion, or 68
    // years. Hour, minute and second are not stored here, and the date still counts as valid;
    // otherwise the result would be 0.
    EXPECT_EQ(DateUtils::DifferenceInTimeFromNow_SEC(preferences(), "Old_", utcNow), INT32_MAX);
    EXPECT_LT(DateUtils::GetDateTime(preferences(), "Old_", utcNow),
              DateUtils::DateTime(sys_days{year{1700} / 1 / 1}));
}

}  // namespace
