// Push messages from a broker: a topic subscription, a check that the service can run
// here, and handlers for delivered messages and registration tokens.
//
// Threading: call every operation from the main thread; handlers may also be added from
// a CheckDependencies completion. The completion of SubscribeAsync may run on the
// service's own thread. CheckDependencies completions, message and token handlers run
// only on the main thread, inside Poll(), which the frame loop calls once per frame;
// Poll() never blocks.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace services {

class IPushService;

// Whether the service's device dependencies are usable (values fixed by the protocol).
enum class DependencyStatus {
    Available = 0,
    UnavailableDisabled = 1,
    UnavailableInvalid = 2,
    UnavailableMissing = 3,
    UnavailablePermission = 4,
    UnavailableUpdaterequired = 5,
    UnavailableUpdating = 6,
    UnavailableOther = 7,
};

// "Available", "UnavailableMissing", ...
const char* DependencyStatusName(DependencyStatus status);

struct PushError {
    // Set for errors raised by the push service itself: the name of its error code.
    std::optional<std::string> serviceCode;
    std::string message;
};

// The outcome of an asynchronous push operation.
struct PushTaskResult {
    enum class Outcome { Completed, Canceled, Faulted };
    Outcome outcome = Outcome::Completed;
    std::vector<PushError> errors;  // only when faulted
};

struct PushNotification {
    std::string title;
    std::string body;
};

struct PushMessage {
    // The same for every delivery of one message (a digest of its content), so that a
    // message the broker keeps and sends again can be recognised.
    std::string identity;
    // Kept by the broker and sent again at every subscription: at every start and after
    // every reconnect.
    bool retained = false;
    std::optional<PushNotification> notification;
    std::string from;
    std::optional<std::string> link;
    // Text keys to text values, in the order the message listed them.
    std::vector<std::pair<std::string, std::string>> data;
};

class IPushService {
public:
    using Completion = std::function<void(const PushTaskResult&)>;
    using DependencyCompletion = std::function<void(const PushTaskResult&, DependencyStatus)>;
    using MessageHandler = std::function<void(IPushService* sender, const PushMessage&)>;
    using TokenHandler = std::function<void(IPushService* sender, const std::string& token)>;

    virtual ~IPushService() = default;
    // Subscribes now and again after every reconnect; `done` reports the first attempt.
    virtual void SubscribeAsync(const std::string& topic, Completion done) = 0;
    virtual void CheckDependencies(DependencyCompletion done) = 0;
    // Handlers accumulate: adding one twice delivers every message twice.
    virtual void AddMessageHandler(MessageHandler handler) = 0;
    virtual void AddTokenHandler(TokenHandler handler) = 0;
    // Runs the handlers for everything received since the last call.
    virtual void Poll() = 0;
};

}  // namespace services
