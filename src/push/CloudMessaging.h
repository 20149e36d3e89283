// Push-message handling: subscribes to the broadcast topic, checks that the push
// service can run, then reacts to the "promo" (open a link) and "update" (offer the
// new version) data keys of delivered messages.
//
// Threading: Initialize() runs on the main thread. The completions of the subscription
// and the dependency check may run on the push service's thread; they only log, store
// the status and register the handlers. Messages arrive on the main thread.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "platform/services/PushMessaging.h"

class CloudMessaging {
public:
    static constexpr const char* TOPIC = "qb_all";
    static constexpr const char* UPDATE_TITLE = "Info";
    static constexpr const char* UPDATE_TEXT = "New Update is available.\n Update Now?.";

    // Puts a question over the screen at once, without the parental gate or a close
    // button: "Yes" runs the action and closes it, "No" only closes it. False when no
    // screen can show one. Push sits below the screens, so the scene sets it.
    using AskHook =
        std::function<bool(const std::string& head, const std::string& text, std::function<void()> onYes)>;

    CloudMessaging();
    virtual ~CloudMessaging();

    // Does nothing once listening; otherwise requests the subscription and the check,
    // in that order, without waiting for either.
    void Initialize();
    // True only when the operation completed without cancellation or fault; logs the outcome.
    static bool LogTaskCompletion(const services::PushTaskResult& task, const std::string& operation);

    virtual void OnMessageReceived(services::IPushService* sender, const services::PushMessage& message);
    // The token is accepted and not used: not stored, sent or logged.
    virtual void OnTokenReceived(services::IPushService* sender, const std::string& token);

    services::DependencyStatus dependencyStatus() const { return _dependencyStatus; }
    bool hasBeenInitialized() const { return _hasBeenInitialized; }

    AskHook ask;

private:
    void OnDependenciesChecked(services::IPushService* push, const services::PushTaskResult& task,
                               services::DependencyStatus status);
    void OpenPromoLink(const std::string& url);
    void OfferUpdate();

    std::atomic<services::DependencyStatus> _dependencyStatus{services::DependencyStatus::UnavailableOther};
    std::atomic<bool> _hasBeenInitialized{false};
    // Claimed by the first available check, so that overlapping checks register once.
    std::atomic<bool> _handlersRegistered{false};
    // Completions and handlers that outlive this object find it gone and do nothing.
    std::shared_ptr<CloudMessaging*> _self;
};
