// The user's switches (music, sounds, autoplay; stored as 1/0, only 1 reads as on), the
// session count and the promo version, all kept in the preference store it is made with. Every query
// reads the store; the fields only mirror the last value read or written. One instance,
// owned by the hub. Main thread only.
#pragma once

#include <string>

#include "platform/engine/Event.h"
#include "settings/DateUtils.h"

class AnalyticsScript;

namespace services {
class IPreferenceStore;
}

class UserSetting {
public:
    // Without analytics a start is counted but not reported.
    explicit UserSetting(services::IPreferenceStore& store) : _store(store) {}
    UserSetting(services::IPreferenceStore& store, AnalyticsScript& analytics)
        : _store(store), _analytics(&analytics) {}

    // Raised by SetBGMusicVal with the new value, after it is stored.
    engine::Event<bool> musicSwitched;

    bool isBGMuiscOn = false;
    bool isAutoPlayOn = false;
    bool isSoundsOn = false;
    int BGMusic = 0;
    int Sound = 0;
    int Autoplay = 0;

    // "AppSessionCount", 0 while absent.
    int appSessionCount() const;
    void SetAppSessionCount(int count);
    // "PromoUserVersion", 1.0 while absent.
    float promoVersion() const;

    // Once per start: counts the session, then seeds the switches on the first run.
    void Initialize(DateUtils::DateTime now);
    // Counts this start and reports the count and the start time as user properties.
    void IncrementSession(DateUtils::DateTime now);
    int GetSessionCount() const;
    float GetPromoVersion() const;
    void SetPromoVersion(float version);
    // True only while none of the three switches is stored.
    bool IfValuesNull() const;
    // Switches all three on (no save).
    void Init();

    bool GetBGMusicVal();
    bool GetSoundsVal();
    bool GetAutoPlayVal();
    void SetBGMusicVal(bool on);
    void SetSoundsVal(bool on);
    void SetAutoPlayVal(bool on);

    void UpdateDaysSinceInstalled(DateUtils::DateTime now);
    // Ignores an empty key; otherwise writes and saves the store.
    void SetCounter(const std::string& key, int val);

private:
    services::IPreferenceStore& _store;
    AnalyticsScript* _analytics = nullptr;
};
