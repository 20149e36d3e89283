// Today's screen time and the daily limit, kept in the preference store so that a
// restart, a crash or a kill never gives time back. The day is the local calendar day
// of the date clock it is handed: the count starts again when the local date differs from the stored
// one (local midnight, whatever the length of the day), except that a local clock set
// back by less than a day behind the latest time counted at keeps the count, so moving
// the clock or the time zone back gains nothing. A stored day in the future is never
// kept: a clock once set far ahead does not hold the count after it is put right.
// Seconds saturate instead of wrapping. Every operation reads the store afresh, so any
// number of these may exist. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "settings/DateUtils.h"

namespace services {
class IDateClock;
class IPreferenceStore;
}  // namespace services

class ScreenTime {
public:
    static constexpr const char* LIMIT_KEY = "screen_time_limit";      // minutes, 0 is off
    static constexpr const char* DAY_KEY = "screen_time_day";          // local date, yyyymmdd
    static constexpr const char* SECONDS_KEY = "screen_time_seconds";  // watched on that day
    static constexpr const char* EXTRA_KEY = "screen_time_extra";      // minutes given that day
    // The latest local wall-clock time counted at, minutes since 1970.
    static constexpr const char* LATEST_KEY = "screen_time_latest";
    static constexpr std::array<int, 7> LIMIT_CHOICES = {0, 15, 30, 45, 60, 90, 120};
    static constexpr int EXTRA_MINUTES = 15;
    // More than a day of extra time is a damaged value, not a gift.
    static constexpr int MAX_EXTRA_MINUTES = 24 * 60;

    ScreenTime(services::IPreferenceStore& store, const services::IDateClock& clock)
        : _store(store), _clock(clock) {}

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
    // Starts a new day's count when the local date is not the stored one, unless the
    // clock was only set back; the stored day is today's afterwards.
    void RollDay();
    // Moves the latest time counted at up to now.
    void MarkCounted(int32_t minute);

    services::IPreferenceStore& _store;
    const services::IDateClock& _clock;
};
