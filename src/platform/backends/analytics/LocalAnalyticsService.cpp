/*
 * Builds one JSON line for an event or user property, appends it to the local file and, when there
 * is an outbox, queues it for the uploader's thread. LogEvent and SetUserProperty supply only
 * their own fields; both go through Record, which checks the two switches and adds the time, line
 * id and install id. The install id is loaded on first use and shared, under _installMutex, with
 * the call that switches collection off.
 */
#include "platform/backends/analytics/LocalAnalyticsService.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>

#include "platform/backends/analytics/InstallId.h"

namespace backends {

namespace {

std::string UtcNow() {
    auto now = std::chrono::system_clock::now();
    auto seconds = std::chrono::system_clock::to_time_t(now);
    auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
    return text;
}

}  // namespace

// _file is built from _config, not from the parameter, which has been moved from by then. The
// uploader keeps a reference to the outbox, so the outbox has to exist first.
LocalAnalyticsService::LocalAnalyticsService(AnalyticsConfig config, WorkerClock& clock)
    : _config(std::move(config)),
      _file(_config.root, _config.folder / "events.jsonl", _config.maxFileBytes, _config.keepFiles) {
    if (!_config.collectionAllowed) ForgetInstallId(_config.root, InstallIdFile());
    if (_config.collectionAllowed && !_config.collectorUrl.empty()) {
        _outbox = std::make_unique<CollectorOutbox>(_config.root, _config.folder / "outbox.jsonl",
                                                    _config.maxQueuedLines);
        _uploader = std::make_unique<CollectorUploader>(
            *_outbox,
            CollectorTarget{
                _config.collectorUrl, _config.format, {_config.serviceName, _config.serviceVersion}},
            _config.batchSize, _config.flushInterval, clock);
    }
}

std::filesystem::path LocalAnalyticsService::InstallIdFile() const { return _config.folder / "install_id"; }

// Members are destroyed in reverse order of declaration, so the uploader joins its thread before
// the outbox it refers to goes away.
LocalAnalyticsService::~LocalAnalyticsService() = default;

void LocalAnalyticsService::SetAnalyticsCollectionEnabled(bool enabled) {
    // Set before the id is forgotten, so a Record that starts afterwards returns without asking
    // for a new one.
    _requested = enabled;
    if (enabled) return;
    std::lock_guard lock(_installMutex);
    _installId.clear();
    ForgetInstallId(_config.root, InstallIdFile());
}

void LocalAnalyticsService::LogEvent(const std::string& name, const std::string& parameterName,
                                     const std::optional<std::string>& parameterValue) {
    Record({{"kind", "event"},
            {"name", name},
            {"parameterName", parameterName},
            {"parameterValue",
             parameterValue ? nlohmann::ordered_json(*parameterValue) : nlohmann::ordered_json(nullptr)}});
}

void LocalAnalyticsService::SetUserProperty(const std::string& name, const std::string& value) {
    Record({{"kind", "user_property"}, {"name", name}, {"value", value}});
}

void LocalAnalyticsService::Record(nlohmann::ordered_json fields) {
    if (!_config.collectionAllowed || !_requested) return;
    nlohmann::ordered_json line = {{"time", UtcNow()}, {"id", RandomId()}, {"installId", InstallId()}};
    // The caller's fields land behind time, id and installId, because ordered_json keeps insertion
    // order.
    line.update(fields);
    // Media names come from outside; bytes that are not UTF-8 are replaced, not refused.
    std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    _file.Append(text);
    // Has to follow Append, since the text is moved away here. The count that Push returns tells
    // Notify whether a batch is full.
    if (_outbox) _uploader->Notify(_outbox->Push(std::move(text)));
}

std::string LocalAnalyticsService::InstallId() {
    std::lock_guard lock(_installMutex);
    if (_installId.empty()) _installId = LoadInstallId(_config.root, InstallIdFile());
    return _installId;
}

}  // namespace backends
