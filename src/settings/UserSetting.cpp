/*
 * Keeps the user's switches, session count and promo version in the preference store. Initialize
 * counts the start and then seeds the switches if none is stored. It has to run before
 * UpdateDaysSinceInstalled, which takes its first-session test from the count raised here. Apart
 * from SetCounter and the day count, the writes here only set values and leave saving to others.
 */
#include "settings/UserSetting.h"

#include "analytics/AnalyticsConst.h"
#include "analytics/AnalyticsScript.h"
#include "platform/services/PreferenceStore.h"
#include "settings/Const.h"
#include "settings/DateUtils.h"
#include "settings/InstallDays.h"

namespace {

using nuv::analytics::AnalyticsConst;

// These strings are the stored keys, so changing one makes existing installs read the default
// instead of their saved value.
constexpr const char* APP_SESSION_COUNT = "AppSessionCount";
constexpr const char* PROMO_USER_VERSION = "PromoUserVersion";
constexpr const char* BGMUSIC = "bgmusic";
constexpr const char* SOUND = "sound";
constexpr const char* AUTOPLAY = "autoplay";

}  // namespace

int UserSetting::appSessionCount() const { return _store.GetInt(APP_SESSION_COUNT, 0); }
void UserSetting::SetAppSessionCount(int count) { _store.SetInt(APP_SESSION_COUNT, count); }
float UserSetting::promoVersion() const { return _store.GetFloat(PROMO_USER_VERSION, 1.0f); }

void UserSetting::Initialize(DateUtils::DateTime now) {
    IncrementSession(now);
    if (IfValuesNull()) Init();
}

void UserSetting::IncrementSession(DateUtils::DateTime now) {
    SetAppSessionCount(appSessionCount() + 1);
    // A second stored count, separate from appSessionCount; this one is reported to analytics.
    int userSessions = _store.GetInt(AnalyticsConst::USER_SESSION_COUNT, 0) + 1;
    _store.SetInt(AnalyticsConst::USER_SESSION_COUNT, userSessions);
    if (!_analytics) return;
    _analytics->SetUserProperty(AnalyticsConst::USER_SESSION_COUNT, std::to_string(userSessions));
    // Despite its name this property carries the start time.
    _analytics->SetUserProperty(AnalyticsConst::USER_DAY_COUNT, DateUtils::LocalText(now));
}

int UserSetting::GetSessionCount() const { return appSessionCount(); }
float UserSetting::GetPromoVersion() const { return promoVersion(); }
void UserSetting::SetPromoVersion(float version) { _store.SetFloat(PROMO_USER_VERSION, version); }

// One stored switch is enough to make this false, so seeding never overwrites a choice; a switch
// that is still absent then reads as off.
bool UserSetting::IfValuesNull() const {
    return !_store.HasKey(BGMUSIC) && !_store.HasKey(SOUND) && !_store.HasKey(AUTOPLAY);
}

// Sets fields and store together but does not raise musicSwitched.
void UserSetting::Init() {
    BGMusic = Sound = Autoplay = 1;
    isBGMuiscOn = isSoundsOn = isAutoPlayOn = true;
    _store.SetInt(BGMUSIC, 1);
    _store.SetInt(AUTOPLAY, 1);
    _store.SetInt(SOUND, 1);
}

// The field keeps the raw number while the flag is true only for 1, so a stored 2 leaves BGMusic
// at 2 and returns false.
bool UserSetting::GetBGMusicVal() {
    BGMusic = _store.GetInt(BGMUSIC, 0);
    return isBGMuiscOn = BGMusic == 1;
}

bool UserSetting::GetSoundsVal() {
    Sound = _store.GetInt(SOUND, 0);
    return isSoundsOn = Sound == 1;
}

bool UserSetting::GetAutoPlayVal() {
    Autoplay = _store.GetInt(AUTOPLAY, 0);
    return isAutoPlayOn = Autoplay == 1;
}

void UserSetting::SetBGMusicVal(bool on) {
    isBGMuiscOn = on;
    BGMusic = on ? 1 : 0;
    _store.SetInt(BGMUSIC, BGMusic);
    // Raised last, so a listener that queries the setting already gets the new value; it is raised
    // even when the value did not change.
    musicSwitched.Invoke(on);
}

void UserSetting::SetSoundsVal(bool on) {
    isSoundsOn = on;
    Sound = on ? 1 : 0;
    _store.SetInt(SOUND, Sound);
}

void UserSetting::SetAutoPlayVal(bool on) {
    isAutoPlayOn = on;
    Autoplay = on ? 1 : 0;
    _store.SetInt(AUTOPLAY, Autoplay);
}

void UserSetting::UpdateDaysSinceInstalled(DateUtils::DateTime now) {
    settings_detail::UpdateDaysSinceInstalled(_store, appSessionCount(), Const::daysSinceInstalled,
                                              Const::secondsInDay, now);
}

void UserSetting::SetCounter(const std::string& key, int val) {
    if (key.empty()) return;
    _store.SetInt(key, val);
    _store.Save();
}
