// A UTC date and time kept in a preference store as six integers, prefix + "year",
// "month", "day", "hour", "minute", "second". The current time is the caller's, read
// from the date clock it was handed. Main thread only.
#pragma once

#include <chrono>
#include <string>

namespace services {
class IPreferenceStore;
}

class DateUtils {
public:
    using DateTime = std::chrono::system_clock::time_point;

    // Writes the six components of `time` (whole seconds, UTC), then saves the store.
    static void SaveDateTime(services::IPreferenceStore& store, const std::string& prefix, DateTime time);
    // The stored date and time, or `now` when the six values are not a valid
    // date and time (nothing stored reads as all zeros, which is not).
    static DateTime GetDateTime(services::IPreferenceStore& store, const std::string& prefix, DateTime now);
    // Seconds from the stored time to `now`, truncated toward zero; a missing timestamp
    // gives 0.
    static int DifferenceInTimeFromNow_SEC(services::IPreferenceStore& store, const std::string& prefix,
                                           DateTime now);

    // `time` as local date and time text, short date then long time
    // ("12/31/2026 23:59:58").
    static std::string LocalText(DateTime time);
};
