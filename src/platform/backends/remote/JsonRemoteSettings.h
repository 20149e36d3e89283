// Remote settings served by a JSON document, a flat object of key -> value, named by the
// command line as a file path or an http(s)/file URL.
//
// The values in force during a run are those of the last document fetched in an earlier
// run, kept in the cache folder ("remote_settings.json"); a URL is fetched in the
// background through the HTTP client and, when it yields a valid document, replaces that
// copy for the next start. A plain file path is local, so it is read at once and applies
// to this run as well. An unreachable or malformed document leaves the kept values (or
// none: every lookup then returns its default) and logs one line. A value of another JSON
// type than the lookup's yields the default. Arrays and objects nested more than 32
// levels deep are dropped from the document (copying or writing out a deeper one would
// exhaust the stack); the rest of it applies. Main thread only; Poll() once per frame.
#pragma once

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/services/RemoteSettings.h"

namespace services {
class IHttpClient;
class IHttpRequest;
}  // namespace services

namespace backends {

class JsonRemoteSettings final : public services::IRemoteSettings {
public:
    static constexpr const char* CACHE_FILE_NAME = "remote_settings.json";
    static constexpr size_t MAX_DOCUMENT_BYTES = 1 << 20;

    // An empty `source` means none is configured: only the kept values apply.
    JsonRemoteSettings(services::IHttpClient* http, const std::string& source,
                       const std::filesystem::path& cacheFolder);
    ~JsonRemoteSettings() override;

    // Takes the fetched document once the request is done.
    void Poll();
    bool IsFetching() const { return _request != nullptr; }

    std::string GetString(const std::string& key, const std::string& defaultValue) override;
    bool GetBool(const std::string& key, bool defaultValue) override;
    int32_t GetInt(const std::string& key, int32_t defaultValue) override;
    float GetFloat(const std::string& key, float defaultValue) override;

private:
    // The document's object, or a discarded value when `text` is not one.
    static nlohmann::json Parse(const std::string& text);
    void Keep(const nlohmann::json& document);
    const nlohmann::json* Find(const std::string& key) const;

    std::filesystem::path _cacheFolder;
    std::filesystem::path _cacheFile;
    nlohmann::json _values = nlohmann::json::object();
    std::shared_ptr<services::IHttpRequest> _request;
    std::string _url;
};

}  // namespace backends
