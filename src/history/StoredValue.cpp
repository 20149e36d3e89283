#include "history/StoredValue.h"

#include "platform/services/Log.h"
#include "platform/services/PreferenceStore.h"

namespace history {

int32_t ReadStoredInt(services::IPreferenceStore& store, const std::string& key, int32_t fallback,
                      const std::function<bool(int32_t)>& accept) {
    if (!store.HasKey(key)) return fallback;
    // Two different defaults tell a stored integer from a key of another type.
    const int32_t value = store.GetInt(key, 0);
    const bool isInt = value != 0 || store.GetInt(key, 1) == 0;
    if (isInt && accept(value)) return value;
    services::Log::Error(
        "grown-ups: the stored " + key + " is " +
        (isInt ? "out of range (" + std::to_string(value) + ")" : std::string("not a number")) + "; using " +
        std::to_string(fallback));
    // A default that is no value of its own ("no position") is stored as no key.
    if (accept(fallback))
        store.SetInt(key, fallback);
    else
        store.DeleteKey(key);
    return fallback;
}

}  // namespace history
