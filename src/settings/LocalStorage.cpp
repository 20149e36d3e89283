/*
 * Keeps integer counters in the preference store and saves after each write; the day count relies
 * on the session count, so UpdateSessionCount has to run before UpdateDaysSinceInstalled at a
 * start.
 */
#include "settings/LocalStorage.h"

#include <algorithm>
#include <cstdint>

#include "platform/services/PreferenceStore.h"
#include "settings/AppConstants.h"
#include "settings/InstallDays.h"

void LocalStorage::UpdateSessionCount() { IncreaseCounter(AppConstants::SESSIONCOUNTER, 1); }

int LocalStorage::GetSessionCount() { return _store.GetInt(AppConstants::SESSIONCOUNTER, 0); }

void LocalStorage::UpdateDaysSinceInstalled(DateUtils::DateTime now) {
    settings_detail::UpdateDaysSinceInstalled(_store, GetSessionCount(), AppConstants::DAYSSINCEAPPINSTALLED,
                                              AppConstants::SECONDSINADAY, now);
}

int LocalStorage::GetDaysSinceInstalled() { return _store.GetInt(AppConstants::DAYSSINCEAPPINSTALLED, 0); }

int LocalStorage::IncreaseCounter(const std::string& key, int val) {
    if (key.empty()) return 0;
    // The sum is taken in 64 bits because signed int overflow is undefined: 2147483647 + 1 becomes
    // 2147483648 here and is clamped back to 2147483647.
    const int64_t sum = static_cast<int64_t>(_store.GetInt(key, 0)) + val;
    const auto count = static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
    _store.SetInt(key, count);
    _store.Save();
    return count;
}

void LocalStorage::SetCounter(const std::string& key, int val) {
    if (key.empty()) return;
    _store.SetInt(key, val);
    _store.Save();
}
