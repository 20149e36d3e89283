#include "settings/LocalStorage.h"

#include <algorithm>
#include <cstdint>

#include "platform/services/Platform.h"
#include "platform/services/PreferenceStore.h"
#include "settings/AppConstants.h"
#include "settings/InstallDays.h"
#include "settings/StoredPreferences.h"

void LocalStorage::UpdateSessionCount() { IncreaseCounter(AppConstants::SESSIONCOUNTER, 1); }

int LocalStorage::GetSessionCount() { return StoredPreferences().GetInt(AppConstants::SESSIONCOUNTER, 0); }

void LocalStorage::UpdateDaysSinceInstalled(DateUtils::DateTime now) {
    settings_detail::UpdateDaysSinceInstalled(GetSessionCount(), AppConstants::DAYSSINCEAPPINSTALLED,
                                              AppConstants::SECONDSINADAY, now);
}

int LocalStorage::GetDaysSinceInstalled() {
    return StoredPreferences().GetInt(AppConstants::DAYSSINCEAPPINSTALLED, 0);
}

int LocalStorage::IncreaseCounter(const std::string& key, int val) {
    if (key.empty()) return 0;
    auto& store = StoredPreferences();
    const int64_t sum = static_cast<int64_t>(store.GetInt(key, 0)) + val;
    const auto count = static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
    store.SetInt(key, count);
    store.Save();
    return count;
}

void LocalStorage::SetCounter(const std::string& key, int val) {
    if (key.empty()) return;
    auto& store = StoredPreferences();
    store.SetInt(key, val);
    store.Save();
}
