// Our analytics service: every event and user property becomes one JSON line
//   {"time":"2024-05-01T09:30:00.125Z","id":..,"installId":..,"kind":"event","name":..,
//    "parameterName":..,"parameterValue":..}
//   {"time":..,"id":..,"installId":..,"kind":"user_property","name":..,"value":..}
// appended to folder/events.jsonl (size-bounded, rotated), and, when a collector URL is
// configured, queued in folder/outbox.jsonl and forwarded in batches. "id" is random
// for each line, so a collector can drop a copy sent again; "installId" is random for
// the install (folder/install_id, see InstallId.h).
//
// Collection runs while the configuration allows it and the app has not switched it
// off; the app's request to enable it cannot override a configuration that says no.
// Switching collection off, in either place, forgets the install id.
// Every operation is safe from any thread and never blocks on the network.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>

#include "platform/backends/analytics/AnalyticsConfig.h"
#include "platform/backends/analytics/CollectorOutbox.h"
#include "platform/backends/analytics/CollectorUploader.h"
#include "platform/backends/analytics/JsonLinesFile.h"
#include "platform/services/Analytics.h"

namespace backends {

class LocalAnalyticsService : public services::IAnalyticsService {
public:
    static constexpr const char* NAME = "rhymes_analytics";

    // The collector's batches and retries wait by `clock`, which outlives the service.
    LocalAnalyticsService(AnalyticsConfig config, WorkerClock& clock);
    ~LocalAnalyticsService() override;

    std::string Name() const override { return NAME; }
    void SetAnalyticsCollectionEnabled(bool enabled) override;
    void LogEvent(const std::string& name, const std::string& parameterName,
                  const std::optional<std::string>& parameterValue) override;
    void SetUserProperty(const std::string& name, const std::string& value) override;

private:
    void Record(nlohmann::ordered_json fields);
    std::string InstallId();
    std::filesystem::path InstallIdFile() const;

    const AnalyticsConfig _config;
    std::atomic<bool> _requested{true};
    std::mutex _installMutex;
    // Empty until the first line after a start or after collection was switched off.
    std::string _installId;
    JsonLinesFile _file;
    std::unique_ptr<CollectorOutbox> _outbox;
    std::unique_ptr<CollectorUploader> _uploader;
};

}  // namespace backends
