// A persistent map from text keys to 32-bit integers, 32-bit floats or text, one typed
// value per key: reading a key as another type than it holds gives the default.
// Main thread only. Writes are visible at once and persist without a Save() at the
// latest when the app is paused or quits; Save() makes them durable at once.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>

namespace services {

using PreferenceValue = std::variant<int32_t, float, std::string>;

class IPreferenceStore {
public:
    virtual ~IPreferenceStore() = default;
    virtual int32_t GetInt(const std::string& key, int32_t defaultValue = 0) = 0;
    virtual float GetFloat(const std::string& key, float defaultValue = 0.0f) = 0;
    virtual std::string GetString(const std::string& key, const std::string& defaultValue = "") = 0;
    virtual void SetInt(const std::string& key, int32_t value) = 0;
    virtual void SetFloat(const std::string& key, float value) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual bool HasKey(const std::string& key) = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    // Flushes every pending write to disk.
    virtual void Save() = 0;
    // Every stored key with its value, for diagnostics and the script driver.
    virtual std::map<std::string, PreferenceValue> All() = 0;
};

}  // namespace services
