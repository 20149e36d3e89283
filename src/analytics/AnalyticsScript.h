// The app's analytics facade. It reports events and user properties to the installed
// analytics service and never lets a failure of the service reach the caller.
//
// Threading: LogEvent and SetUserProperty run on the calling thread (any thread).
// SendEvent hands the event to this facade's own worker thread and returns at once;
// the worker's queue is bounded (a full queue drops the event) and the worker stops
// when the facade is destroyed, finishing what is queued within a short grace period.
//
// A facade carried by a scene object registers itself as Instance when created and
// sends the start test event on its first active frame; the hub's facade is a plain
// object that does neither.
#pragma once

#include <future>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/Component.h"

class AnalyticsWorker;

namespace services {
class IAnalyticsService;
}

class AnalyticsScript : public engine::Component {
public:
    // An absent value (e.g. "video_end" with nothing playing) is passed through.
    using ParameterValue = std::optional<std::string>;
    // Ready once the event was handed to the service, or dropped. Nobody needs to wait.
    using SendTask = std::shared_future<void>;

    // The facade registered by the scene object that carries it; null when none.
    static AnalyticsScript* Instance;

    // Delivers to `service`; without one every call does nothing.
    explicit AnalyticsScript(services::IAnalyticsService* service);
    ~AnalyticsScript() override;

    void LogEvent(const std::string& name, const std::string& parameterName,
                  const ParameterValue& parameterValue);
    SendTask SendEvent(std::string name, std::string parameterName, ParameterValue parameterValue);
    void SetUserProperty(const std::string& name, const std::string& value);
    void SetAnalyticsCollectionEnabled(bool enabled);

protected:
    void Awake() override;
    // Enables collection, then sends the start test event on the worker.
    void Start() override;
    void OnDestroy() override;

private:
    services::IAnalyticsService* _service;
    std::unique_ptr<AnalyticsWorker> _worker;
};
