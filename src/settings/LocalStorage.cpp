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

void LocalStorage::UpdateDaysSinceInstalled() {
    settings_detail::UpdateDaysSinceInstalled(GetSessionCount(), AppConstants::DAYSSINCEAPPINSTALLED,
                                              AppConstants::SECONDSINADAY);
}

int LocalStorage::GetDaysSinceInstalled() {
    return StoredPreferences().GetInt(AppConstants::DAYSSINCEAPPINSTALLED, 0);
}

void LocalStorage::IncreaseCounter(const std::string& key, int val) {
    if (key.empty()) return;
    auto& store = StoredPreferences();
    // Saturates rather than wrapping round to a negative count.
    int64_t sum = static_cast<int64_t>(store.GetInt(key, 0)) + val;
    store.SetInt(key, static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX)));
    store.Save();
}

void LocalStorage::SetCounter(const std::string& key, int val) {
    if (key.empty()) return;
    auto& store = StoredPreferences();
    store.SetInt(key, val);
    store.Save();
}
