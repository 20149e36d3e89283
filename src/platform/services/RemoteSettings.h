// Tunables served by a remote settings document: typed lookup by key with a default.
// Main thread only. Values fetched in one run apply from the next start.
#pragma once

#include <cstdint>
#include <string>

namespace services {

class IRemoteSettings {
public:
    virtual ~IRemoteSettings() = default;
    virtual std::string GetString(const std::string& key, const std::string& defaultValue) = 0;
    virtual bool GetBool(const std::string& key, bool defaultValue) = 0;
    virtual int32_t GetInt(const std::string& key, int32_t defaultValue) = 0;
    virtual float GetFloat(const std::string& key, float defaultValue) = 0;
};

}  // namespace services
