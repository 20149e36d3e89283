// Today's screen time and the daily limit, kept in the preference store so that a
// restart, a crash or a kill never gives time back. The day is the local calendar day
// of DateUtils' clock: the count starts again at local midnight, whatever the length of
// the day (daylight-saving changes), and only when the date moves forward, so a clock
// set back keeps counting on the later day's total. Seconds saturate instead of
// wrapping. Every operation reads the store afresh, so any number of these may exist.
// Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "settings/DateUtils.h"

namespace services {
class IPreferenceStore;
}

class ScreenTime {
public:
    static constexpr const char* LIMIT_KEY = "screen_time_limit";      // minutes, 0 is off
    static constexpr const char* DAY_KEY = "screen_time_day";          // local date, yyyymmdd
    static constexpr const char* SECONDS_KEY = "screen_time_seconds";  // watched on that day
    static constexpr const char* EXTRA_KEY = "screen_time_extra";      // minutes given that day
    static constexpr std::array<int, 7> LIMIT_CHOICES = {0, 15, 30, 45, 60, 90, 120};
    static constexpr int EXTRA_MINUTES = 15;
    // More than a day of extra time is a damaged value, not a gift.
    static constexpr int MAX_EXTRA_MINUTES = 24 * 60;

    explicit ScreenTime(services::IPreferenceStore& store) : _store(store) {}

    // The daily limit in minutes; 0 when there is none.
    int LimitMinutes();
    void SetLimitMinutes(int minutes);

    int SecondsToday();
    void AddSeconds(int seconds);
    // Another EXTRA_MINUTES for today only.
    void GiveExtraTime();

    // Seconds left before today's limit (never below 0); empty without a limit.
    std::optional<int> SecondsLeft();
    bool LimitReached();

private:
    // Starts a new day's count when the local date has moved past the stored one.
    void RollDay();

    services::IPreferenceStore& _store;
};
