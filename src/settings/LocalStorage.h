// The second session counter and the days since install, kept in the preference store.
// Main thread only.
#pragma once

#include <string>

#include "settings/DateUtils.h"

class LocalStorage {
public:
    static void UpdateSessionCount();
    static int GetSessionCount();
    static void UpdateDaysSinceInstalled(DateUtils::DateTime now);
    static int GetDaysSinceInstalled();
    // Both ignore an empty key; otherwise they write and save the store. The sum saturates
    // rather than wrapping round; it is returned (0 for an empty key).
    static int IncreaseCounter(const std::string& key, int val);
    static void SetCounter(const std::string& key, int val);
};
