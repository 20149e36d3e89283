// The analytics service: usage events with one text parameter and user properties.
// Every operation may be called from any thread at the same time and may throw;
// callers that must not fail (the app's facade) catch and drop.
#pragma once

#include <optional>
#include <string>

namespace services {

class IAnalyticsService {
public:
    virtual ~IAnalyticsService() = default;
    // The service's own name; the app's start test event is named after it.
    virtual std::string Name() const = 0;
    // A request to collect; a service may keep collection off when the user said so.
    virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
    // An event with exactly one parameter. An absent value is passed through as such.
    virtual void LogEvent(const std::string& name, const std::string& parameterName,
                          const std::optional<std::string>& parameterValue) = 0;
    virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
};

}  // namespace services
