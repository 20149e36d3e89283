// A preference store in memory, for targets whose reader keeps a little state there.
#pragma once

#include "platform/services/PreferenceStore.h"

namespace fuzz {

// Keeps its values in one map from key to variant, so a setter replaces whatever the key held,
// even a value of another type. The typed getters share one lookup that falls back to the caller's
// default. Save does nothing, so the values last only as long as the object.
class MemoryPreferences final : public services::IPreferenceStore {
public:
    int32_t GetInt(const std::string& key, int32_t defaultValue) override { return Get(key, defaultValue); }
    float GetFloat(const std::string& key, float defaultValue) override { return Get(key, defaultValue); }
    std::string GetString(const std::string& key, const std::string& defaultValue) override {
        return Get(key, defaultValue);
    }
    void SetInt(const std::string& key, int32_t value) override { _values[key] = value; }
    void SetFloat(const std::string& key, float value) override { _values[key] = value; }
    void SetString(const std::string& key, const std::string& value) override { _values[key] = value; }
    bool HasKey(const std::string& key) override { return _values.contains(key); }
    void DeleteKey(const std::string& key) override { _values.erase(key); }
    void Save() override {}
    std::map<std::string, services::PreferenceValue> All() override { return _values; }

private:
    template <typename T>
    T Get(const std::string& key, T defaultValue) const {
        // A missing key and a key holding another type both end as a null pointer, with no
        // conversion: after SetInt("k", 3), GetFloat("k", 0.5f) gives 0.5.
        auto it = _values.find(key);
        const T* value = it == _values.end() ? nullptr : std::get_if<T>(&it->second);
        return value ? *value : defaultValue;
    }
    std::map<std::string, services::PreferenceValue> _values;
};

}  // namespace fuzz
