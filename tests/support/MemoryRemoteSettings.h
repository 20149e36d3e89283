// Remote settings held in memory: a test sets the values the service would have served.
// A value of another type than the lookup's yields the default, as with the real service.
#pragma once

#include <map>
#include <string>
#include <variant>

#include "platform/services/RemoteSettings.h"

namespace support {

class MemoryRemoteSettings : public services::IRemoteSettings {
public:
    using Value = std::variant<std::string, bool, int32_t, float>;
    std::map<std::string, Value> values;

    std::string GetString(const std::string& key, const std::string& defaultValue) override {
        return Lookup(key, defaultValue);
    }
    bool GetBool(const std::string& key, bool defaultValue) override { return Lookup(key, defaultValue); }
    int32_t GetInt(const std::string& key, int32_t defaultValue) override {
        return Lookup(key, defaultValue);
    }
    float GetFloat(const std::string& key, float defaultValue) override { return Lookup(key, defaultValue); }

private:
    template <class T>
    T Lookup(const std::string& key, T defaultValue) const {
        auto it = values.find(key);
        if (it == values.end()) return defaultValue;
        const T* value = std::get_if<T>(&it->second);
        return value ? *value : defaultValue;
    }
};

}  // namespace support
