/*
 * Turns the stored install time into whole days, or starts a new count at 0.
 */
#include "settings/InstallDays.h"

#include "platform/services/PreferenceStore.h"
#include "settings/AppConstants.h"
#include "settings/DateUtils.h"

namespace settings_detail {

void UpdateDaysSinceInstalled(services::IPreferenceStore& store, int sessionCount, const std::string& daysKey,
                              int secondsInDay, DateUtils::DateTime now) {
    int seconds = DateUtils::DifferenceInTimeFromNow_SEC(store, AppConstants::INSTALLTIMESTAMP, now);
    // The caller must count the session first: a second start that still read 1 would move the
    // install time to now.
    if (sessionCount != 1 && seconds != 0) {
        // With 86400 seconds to a day, 172799 seconds give 1.
        store.SetInt(daysKey, seconds / secondsInDay);  // truncates toward zero, also when negative
        store.Save();
        return;
    }
    DateUtils::SaveDateTime(store, AppConstants::INSTALLTIMESTAMP, now);
    store.SetInt(daysKey, 0);
    store.Save();
}

}  // namespace settings_detail
