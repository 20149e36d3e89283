/*
 * Turns the seconds since the stored install time into whole days under the caller's key, or
 * starts the count again from now.
 */
#include "settings/InstallDays.h"

#include "platform/services/Platform.h"
#include "platform/services/PreferenceStore.h"
#include "settings/AppConstants.h"
#include "settings/DateUtils.h"

namespace settings_detail {

void UpdateDaysSinceInstalled(int sessionCount, const std::string& daysKey, int secondsInDay) {
    auto& store = *services::Platform::Current().preferences;
    int seconds = DateUtils::DifferenceInTimeFromNow_SEC(AppConstants::INSTALLTIMESTAMP);
    // A missing or invalid time reads as a difference of 0, hence the second test. Otherwise
    // 200000 seconds, for example, give 2 days.
    if (sessionCount != 1 && seconds != 0) {
        store.SetInt(daysKey, seconds / secondsInDay);  // truncates toward zero, also when negative
        store.Save();
        return;
    }
    DateUtils::SaveDateTime(AppConstants::INSTALLTIMESTAMP, DateUtils::UtcNow());
    store.SetInt(daysKey, 0);
    store.Save();
}

}  // namespace settings_detail
