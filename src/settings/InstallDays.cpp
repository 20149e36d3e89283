#include "settings/InstallDays.h"

#include "platform/services/Platform.h"
#include "platform/services/PreferenceStore.h"
#include "settings/AppConstants.h"
#include "settings/DateUtils.h"

namespace settings_detail {

void UpdateDaysSinceInstalled(int sessionCount, const std::string& daysKey, int secondsInDay,
                              DateUtils::DateTime now) {
    auto& store = *services::Platform::Current().preferences;
    int seconds = DateUtils::DifferenceInTimeFromNow_SEC(AppConstants::INSTALLTIMESTAMP, now);
    if (sessionCount != 1 && seconds != 0) {
        store.SetInt(daysKey, seconds / secondsInDay);  // truncates toward zero, also when negative
        store.Save();
        return;
    }
    DateUtils::SaveDateTime(AppConstants::INSTALLTIMESTAMP, now);
    store.SetInt(daysKey, 0);
    store.Save();
}

}  // namespace settings_detail
