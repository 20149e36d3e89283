// A push service driven by the test: it records subscriptions, holds dependency checks
// until the test completes them, and delivers messages to the registered handlers.
#pragma once

#include <vector>

#include "platform/services/PushMessaging.h"

namespace support {

class FakePushService : public services::IPushService {
public:
    std::vector<std::string> subscribedTopics;
    std::vector<Completion> subscriptions;
    std::vector<DependencyCompletion> pendingChecks;
    std::vector<MessageHandler> messageHandlers;
    std::vector<TokenHandler> tokenHandlers;

    void SubscribeAsync(const std::string& topic, Completion done) override {
        subscribedTopics.push_back(topic);
        subscriptions.push_back(std::move(done));
    }
    void CheckDependencies(DependencyCompletion done) override { pendingChecks.push_back(std::move(done)); }
    void AddMessageHandler(MessageHandler handler) override { messageHandlers.push_back(std::move(handler)); }
    void AddTokenHandler(TokenHandler handler) override { tokenHandlers.push_back(std::move(handler)); }
    void Poll() override {}

    // Completes the oldest pending check.
    void CompleteCheck(services::DependencyStatus status, services::PushTaskResult::Outcome outcome =
                                                              services::PushTaskResult::Outcome::Completed) {
        auto done = std::move(pendingChecks.front());
        pendingChecks.erase(pendingChecks.begin());
        services::PushTaskResult result;
        result.outcome = outcome;
        done(result, status);
    }
    void Deliver(const services::PushMessage& message) {
        auto handlers = messageHandlers;
        for (auto& handler : handlers) handler(this, message);
    }
};

}  // namespace support
