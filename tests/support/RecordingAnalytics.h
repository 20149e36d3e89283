// An analytics service that records every call, from any thread, and can be told to
// throw on every call.
#pragma once

#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/Analytics.h"

namespace support {

// Test double that keeps events, user properties and collection requests in separate lists, each
// in order of arrival. The order between two lists is not kept.
class RecordingAnalytics : public services::IAnalyticsService {
public:
    struct Event {
        std::string name;
        std::string parameterName;
        // No value and an empty string are different here, and operator== tells them apart.
        std::optional<std::string> parameterValue;
        bool operator==(const Event&) const = default;
        // GoogleTest finds this by argument-dependent lookup and uses it in failure messages. A
        // value is quoted and a missing one is not: {open, level, "3"} against {open, level,
        // absent}.
        friend void PrintTo(const Event& event, std::ostream* out) {
            *out << '{' << event.name << ", " << event.parameterName << ", "
                 << (event.parameterValue ? '"' + *event.parameterValue + '"' : std::string("absent")) << '}';
        }
    };
    struct Property {
        std::string name;
        std::string value;
        bool operator==(const Property&) const = default;
        friend void PrintTo(const Property& property, std::ostream* out) {
            *out << '{' << property.name << ", " << property.value << '}';
        }
    };

    explicit RecordingAnalytics(std::string name = "recording_analytics") : _name(std::move(name)) {}

    std::string Name() const override;
    void SetAnalyticsCollectionEnabled(bool enabled) override;
    void LogEvent(const std::string& name, const std::string& parameterName,
                  const std::optional<std::string>& parameterValue) override;
    void SetUserProperty(const std::string& name, const std::string& value) override;

    void SetThrowing(bool throwing);
    std::vector<Event> events() const;
    // The thread each event reached the service on, in the order of events().
    std::vector<std::thread::id> eventThreads() const;
    std::vector<Property> properties() const;
    std::vector<bool> collectionRequests() const;

private:
    void MaybeThrow() const;

    // Const, so Name() can read it without holding the lock.
    const std::string _name;
    // Guards all the fields below; mutable because the const getters and MaybeThrow lock it too.
    mutable std::mutex _mutex;
    bool _throwing = false;
    std::vector<Event> _events;
    std::vector<std::thread::id> _eventThreads;
    std::vector<Property> _properties;
    // One entry per request, repeats included: enabling twice gives {true, true}.
    std::vector<bool> _collection;
};

}  // namespace support
