/*
 * Each service call first passes MaybeThrow and then appends its arguments under the mutex, so a
 * call that throws leaves no record. The getters return copies made under the same mutex, which a
 * test can inspect while other threads go on logging.
 */
#include "support/RecordingAnalytics.h"

#include <stdexcept>

namespace support {

std::string RecordingAnalytics::Name() const {
    MaybeThrow();
    return _name;
}

void RecordingAnalytics::SetAnalyticsCollectionEnabled(bool enabled) {
    MaybeThrow();
    std::lock_guard lock(_mutex);
    _collection.push_back(enabled);
}

void RecordingAnalytics::LogEvent(const std::string& name, const std::string& parameterName,
                                  const std::optional<std::string>& parameterValue) {
    MaybeThrow();
    std::lock_guard lock(_mutex);
    _events.push_back({name, parameterName, parameterValue});
    // Pushed under the same lock as the event, so index i in both lists belongs to the same call.
    _eventThreads.push_back(std::this_thread::get_id());
}

void RecordingAnalytics::SetUserProperty(const std::string& name, const std::string& value) {
    MaybeThrow();
    std::lock_guard lock(_mutex);
    _properties.push_back({name, value});
}

void RecordingAnalytics::SetThrowing(bool throwing) {
    std::lock_guard lock(_mutex);
    _throwing = throwing;
}

void RecordingAnalytics::MaybeThrow() const {
    // Takes the lock itself and releases it on return. Callers must therefore call it before
    // locking, as std::mutex is not recursive.
    std::lock_guard lock(_mutex);
    if (_throwing) throw std::runtime_error("analytics service failure");
}

std::vector<RecordingAnalytics::Event> RecordingAnalytics::events() const {
    std::lock_guard lock(_mutex);
    return _events;
}

std::vector<std::thread::id> RecordingAnalytics::eventThreads() const {
    std::lock_guard lock(_mutex);
    return _eventThreads;
}

std::vector<RecordingAnalytics::Property> RecordingAnalytics::properties() const {
    std::lock_guard lock(_mutex);
    return _properties;
}

std::vector<bool> RecordingAnalytics::collectionRequests() const {
    std::lock_guard lock(_mutex);
    return _collection;
}

}  // namespace support
