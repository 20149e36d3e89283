// Push-message handling: subscribes to the broadcast topic, checks that the push
// service can run, then reacts to the "promo" (open a link) and "update" (offer the
// new version) data keys of delivered messages.
//
// Threading: Initialize() runs on the main thread. The completions of the subscription
// and the dependency check may run on the push service's thread; they only log, store
// the status and register the handlers. Messages arrive on the main thread.
#pragma once

#include "platform/services/PushMessaging.h"

#include <atomic>
#include <string>

class CloudMessaging {
public:
    static constexpr const char* TOPIC = "qb_all";

    CloudMessaging() = default;
    virtual ~CloudMessaging() = default;

    // Does nothing once listening; otherwise requests the subscription and the check.
    void Initialize();
    // True only when the operation completed without cancellation or fault; logs the outcome.
    static bool LogTaskCompletion(const services::PushTaskResult& task, const std::string& operation);

    virtual void OnMessageReceived(services::IPushService* sender, const services::PushMessage& message);
    virtual void OnTokenReceived(services::IPushService* sender, const std::string& token);

    services::DependencyStatus dependencyStatus() const { return _dependencyStatus; }
    bool hasBeenInitialized() const { return _hasBeenInitialized; }

private:
    void OnDependenciesChecked(const services::PushTaskResult& task, services::DependencyStatus status);

    std::atomic<services::DependencyStatus> _dependencyStatus{services::DependencyStatus::UnavailableOther};
    std::atomic<bool> _hasBeenInitialized{false};
    // Set by the first available check, so that overlapping checks register the handlers once.
    std::atomic<bool> _handlersRegistered{false};
};
