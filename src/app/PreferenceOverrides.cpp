/*
 * Checks each key against the override map before the store is asked, and drops writes and deletes
 * of overridden keys. Overrides are text, so only GetString can return one.
 */
#include "app/PreferenceOverrides.h"

namespace app {

// An overridden key gives the default here, not the stored number, which the override hides.
int32_t PreferenceOverrides::GetInt(const std::string& key, int32_t defaultValue) {
    return Overridden(key) ? defaultValue : _store.GetInt(key, defaultValue);
}

float PreferenceOverrides::GetFloat(const std::string& key, float defaultValue) {
    return Overridden(key) ? defaultValue : _store.GetFloat(key, defaultValue);
}

std::string PreferenceOverrides::GetString(const std::string& key, const std::string& defaultValue) {
    auto it = _overrides.find(key);
    return it != _overrides.end() ? it->second : _store.GetString(key, defaultValue);
}

void PreferenceOverrides::SetInt(const std::string& key, int32_t value) {
    if (!Overridden(key)) _store.SetInt(key, value);
}

void PreferenceOverrides::SetFloat(const std::string& key, float value) {
    if (!Overridden(key)) _store.SetFloat(key, value);
}

void PreferenceOverrides::SetString(const std::string& key, const std::string& value) {
    if (!Overridden(key)) _store.SetString(key, value);
}

// An overridden key counts as present even if the store has never held it.
bool PreferenceOverrides::HasKey(const std::string& key) { return Overridden(key) || _store.HasKey(key); }

// Dropped like a write, since deleting would change the stored value for later runs.
void PreferenceOverrides::DeleteKey(const std::string& key) {
    if (!Overridden(key)) _store.DeleteKey(key);
}

}  // namespace app
