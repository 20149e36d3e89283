// Push-message handling: subscribes to the broadcast topic, checks that the push
// service can run, then reacts to the "promo" (offer a link) and "update" (offer the
// new version) data keys of delivered messages. Nothing a message brings opens by
// itself: both offers are dialogs whose way out of the app passes the parental gate.
// A message with both asks about the update first; a promo offer that finds a dialog
// open waits for the dialogs to close (only the newest one waits).
// Each message is acted on once: the identities handled and the update version
// declined are kept in the preference store, so a message the broker keeps and sends
// again at every start or reconnect is recognised and ignored.
//
// Threading: main thread only. The subscription's completion may run on the push
// service's thread and only logs.
//
// Completions and handlers are bound weakly: those that outlive this object do nothing.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "platform/engine/Handle.h"
#include "platform/services/PushMessaging.h"
#include "platform/services/Tr.h"

namespace services {
class IPreferenceStore;
struct Platform;
}  // namespace services

class CloudMessaging : public engine::Object {
public:
    static constexpr const char* TOPIC = "qb_all";
    static constexpr const char* UPDATE_TITLE = N_("Info");
    static constexpr const char* UPDATE_TEXT = N_("New Update is available.\n Update Now?.");
    static constexpr const char* PROMO_TITLE = N_("For grown-ups");
    static constexpr const char* PROMO_TEXT = N_("We would like to show you one of our apps.");
    // Preferences: the identities of the latest messages handled, separated by spaces,
    // oldest first; and the update version the user said no to.
    static constexpr const char* HANDLED_PREFERENCE = "push_handled";
    static constexpr const char* DECLINED_UPDATE_PREFERENCE = "push_declined_update";
    static constexpr std::size_t MAX_HANDLED_IDENTITIES = 32;

    // Puts a question over the screen at once, with no close button: "Yes" asks for the
    // parental gate and runs `onYes` once a grown-up passed it; "No" runs `onNo` and
    // closes the question. False when no screen can show one. Push sits below the
    // screens, so the scene sets it.
    using AskHook = std::function<bool(const std::string& head, const std::string& text,
                                       std::function<void()> onYes, std::function<void()> onNo)>;
    // Offers the promoted `link` with a close button and an "Open" that asks for the gate
    // and runs `onOpen` once it is passed; the picture of the link's app where the promo
    // catalogue has one. Shows nothing and returns false while any dialog is open, so that
    // one offer stands at a time and a grown-up's dialog is never taken away. The scene
    // sets it.
    using OfferHook = std::function<bool(const std::string& head, const std::string& text,
                                         const std::string& link, std::function<void()> onOpen)>;
    // Runs `then` once, on a later frame that begins with no dialog open; a second call
    // before that replaces `then`. False when no screen can show a dialog. The scene sets it.
    using AfterDialogsHook = std::function<bool(std::function<void()> then)>;

    // The push service, the system and the preferences are read from `platform` when
    // used; it must outlive this handler.
    explicit CloudMessaging(const services::Platform& platform);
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
    OfferHook offer;
    AfterDialogsHook afterDialogs;

private:
    void OnDependenciesChecked(services::IPushService* push, const services::PushTaskResult& task,
                               services::DependencyStatus status);
    bool HandledBefore(const std::string& identity) const;
    void RememberHandled(const std::string& identity);
    void OfferPromo(const std::string& url);
    void OfferPending();
    void OfferUpdate(const std::string& version);

    services::IPreferenceStore* Preferences() const;

    const services::Platform& _platform;
    services::DependencyStatus _dependencyStatus = services::DependencyStatus::UnavailableOther;
    bool _hasBeenInitialized = false;
    // Set by the first available check, so that overlapping checks register once.
    bool _handlersRegistered = false;
    // The newest promo that came while a dialog was open; shown once they are all closed.
    std::optional<std::string> _pendingOffer;
};
