// The preference store as the app sees it when the command line fixes a stored value
// for this run (--cdn sets "cdn_path"): reads of an overridden key give the command
// line's value, writes to it are dropped, and nothing of it reaches the file, so the
// next run without the flag is as before. Every other key passes through. Main thread.
#pragma once

#include <map>
#include <string>

#include "platform/services/PreferenceStore.h"

namespace app {

class PreferenceOverrides final : public services::IPreferenceStore {
public:
    PreferenceOverrides(services::IPreferenceStore& store, std::map<std::string, std::string> textOverrides)
        : _store(store), _overrides(std::move(textOverrides)) {}

    int32_t GetInt(const std::string& key, int32_t defaultValue = 0) override;
    float GetFloat(const std::string& key, float defaultValue = 0.0f) override;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") override;
    void SetInt(const std::string& key, int32_t value) override;
    void SetFloat(const std::string& key, float value) override;
    void SetString(const std::string& key, const std::string& value) override;
    bool HasKey(const std::string& key) override;
    void DeleteKey(const std::string& key) override;
    void Save() override { _store.Save(); }
    // What is stored, without the overrides.
    std::map<std::string, services::PreferenceValue> All() override { return _store.All(); }

private:
    bool Overridden(const std::string& key) const { return _overrides.contains(key); }

    services::IPreferenceStore& _store;
    std::map<std::string, std::string> _overrides;
};

}  // namespace app
