// The second session counter and the days since install, kept in the preference store it
// is made with. Holds nothing else: make one where it is needed. Main thread only.
#pragma once

#include <string>

#include "settings/DateUtils.h"

namespace services {
class IPreferenceStore;
}

class LocalStorage {
public:
    explicit LocalStorage(services::IPreferenceStore& store) : _store(store) {}

    void UpdateSessionCount();
    int GetSessionCount();
    void UpdateDaysSinceInstalled(DateUtils::DateTime now);
    int GetDaysSinceInstalled();
    // Both ignore an empty key; otherwise they write and save the store. The sum saturates
    // rather than wrapping round; it is returned (0 for an empty key).
    int IncreaseCounter(const std::string& key, int val);
    void SetCounter(const std::string& key, int val);

private:
    services::IPreferenceStore& _store;
};
