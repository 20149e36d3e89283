// The install-day rule that UserSetting and LocalStorage both run at start, each with its
// own session counter: the whole days since the stored install time, or a new install
// time (and 0 days) on the first session or when the stored time is missing or invalid.
#pragma once

#include <string>

#include "settings/DateUtils.h"

namespace services {
class IPreferenceStore;
}

namespace settings_detail {

void UpdateDaysSinceInstalled(services::IPreferenceStore& store, int sessionCount, const std::string& daysKey,
                              int secondsInDay, DateUtils::DateTime now);

}  // namespace settings_detail
