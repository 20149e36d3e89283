// A UTC date and time kept in the preference store as six integers, prefix + "year",
// "month", "day", "hour", "minute", "second", and the current time the app counts from.
// Main thread only.
#pragma once

#include <chrono>
#include <functional>
#include <string>

class DateUtils {
public:
    using DateTime = std::chrono::system_clock::time_point;
    using Clock = std::function<DateTime()>;

    // Writes the six components of `time` (whole seconds, UTC), then saves the store.
    static void SaveDateTime(const std::string& prefix, DateTime time);
    // The stored date and time, or the current time when the six values are not a valid
    // date and time (nothing stored reads as all zeros, which is not).
    static DateTime GetDateTime(const std::string& prefix);
    // Seconds from the stored time to now, truncated toward zero. The current time is
    // taken first, so a missing timestamp gives 0.
    static int DifferenceInTimeFromNow_SEC(const std::string& prefix);

    static DateTime UtcNow();
    // The current local date and time as text, short date then long time
    // ("12/31/2026 23:59:58").
    static std::string LocalNowText();
    // Replaces the source of the current time (a simulated date for scripted runs);
    // an empty clock restores the system clock.
    static void SetClock(Clock clock);
};
