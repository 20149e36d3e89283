#include "analytics/AnalyticsScript.h"

#include "analytics/AnalyticsWorker.h"
#include "platform/services/Analytics.h"

namespace {

// Every failure of the service ends here: no retry, no report.
template <typename Call>
void Guarded(Call&& call) {
    // On the worker's thread an escaping exception would end the process, and SendEvent's job
    // would never reach set_value.
    try {
        call();
    } catch (...) {
    }
}

void Deliver(services::IAnalyticsService* service, const std::string& name, const std::string& parameterName,
             const AnalyticsScript::ParameterValue& parameterValue) {
    if (!service) return;
    Guarded([&] { service->LogEvent(name, parameterName, parameterValue); });
}

}  // namespace

AnalyticsScript* AnalyticsScript::Instance = nullptr;

AnalyticsScript::AnalyticsScript(services::IAnalyticsService* service)
    : _service(service), _worker(std::make_unique<AnalyticsWorker>()) {}

AnalyticsScript::~AnalyticsScript() {
    // The check keeps a facade that never registered, or that a later Awake replaced, from
    // clearing another's registration.
    if (Instance == this) Instance = nullptr;
}

void AnalyticsScript::Awake() { Instance = this; }

void AnalyticsScript::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void AnalyticsScript::Start() {
    SetAnalyticsCollectionEnabled(true);
    auto* service = _service;
    if (!service) return;
    std::string name;
    Guarded([&] { name = service->Name(); });
    if (!name.empty()) SendEvent(name, "Test", "Custom");
}

void AnalyticsScript::LogEvent(const std::string& name, const std::string& parameterName,
                               const ParameterValue& parameterValue) {
    Deliver(_service, name, parameterName, parameterValue);
}

AnalyticsScript::SendTask AnalyticsScript::SendEvent(std::string name, std::string parameterName,
                                                     ParameterValue parameterValue) {
    // The service is looked up here, on the caller's side, so the worker never reads
    // the platform registry while a test or the app swaps it.
    auto* service = _service;
    auto done = std::make_shared<std::promise<void>>();
    SendTask task = done->get_future().share();
    bool queued =
        _worker->Post([service, done, name = std::move(name), parameterName = std::move(parameterName),
                       parameterValue = std::move(parameterValue)] {
            Deliver(service, name, parameterName, parameterValue);
            done->set_value();
        });
    if (!queued) done->set_value();  // a full queue drops the event, as a failing service would
    return task;
}

void AnalyticsScript::SetUserProperty(const std::string& name, const std::string& value) {
    auto* service = _service;
    if (service) Guarded([&] { service->SetUserProperty(name, value); });
}

void AnalyticsScript::SetAnalyticsCollectionEnabled(bool enabled) {
    auto* service = _service;
    if (service) Guarded([&] { service->SetAnalyticsCollectionEnabled(enabled); });
}
