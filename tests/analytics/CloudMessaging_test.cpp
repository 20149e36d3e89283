/*
 * Tests how CloudMessaging sets itself up with a push service and acts on the data in its
 * messages. Initialize subscribes to a topic and starts a dependency check; once the check answers
 * that the service is available, the message and token handlers are registered, and from then on
 * messages can open links or offer an update. With the fake service the tests complete checks and
 * deliver messages by hand, then read the effects from a recording system and a dialog presenter.
 * The broker tests run the same handler over the Mosquitto service, which moves forward when it is
 * polled.
 */
#include "analytics/CloudMessaging.h"

#include "BuildConfig.h"
#include "platform/backends/mosquitto/MosquittoPushService.h"
#include "platform/services/Platform.h"
#include "support/FakePushService.h"
#include "support/MosquittoBroker.h"
#include "support/RecordingSystem.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace std::chrono_literals;
using services::DependencyStatus;
using services::PushMessage;
using services::PushTaskResult;

// One call to the dialog presenter, kept so that a test can compare the texts and press a button
// by calling its callback. A button is a pair of label and callback.
struct ShownDialog {
    std::string head, content;
    std::vector<CloudMessaging::DialogButton> buttons;
};

class CloudMessagingTest : public ::testing::Test {
protected:
    CloudMessagingTest() {
        // The running version that the "update" values in the tests are compared with.
        system.version = "1.4.0";
        platform.system = &system;
        platform.push = &push;
        services::Platform::Install(&platform);
        messaging.SetDialogPresenter([this](const std::string& head, const std::string& content,
                                            std::vector<CloudMessaging::DialogButton> buttons) {
            dialogs.push_back({head, content, std::move(buttons)});
        });
    }
    // The platform is installed by pointer and is a member of this fixture, so it is withdrawn
    // before the members are destroyed.
    ~CloudMessagingTest() override { services::Platform::Install(nullptr); }

    static PushMessage WithData(std::vector<std::pair<std::string, std::string>> data) {
        PushMessage message;
        message.from = "studio";
        message.data = std::move(data);
        return message;
    }

    support::RecordingSystem system;
    support::FakePushService push;
    services::Platform platform;
    CloudMessaging messaging;
    std::vector<ShownDialog> dialogs;
};

TEST_F(CloudMessagingTest, AnAvailableCheckRegistersTheHandlersAndLaterLoadsDoNothing) {
    // The status held before any check has answered; a canceled or faulted check leaves the same
    // one.
    EXPECT_EQ(messaging.dependencyStatus(), DependencyStatus::UnavailableOther);
    messaging.Initialize();
    EXPECT_EQ(push.subscribedTopics, std::vector<std::string>{"qb_all"});
    ASSERT_EQ(push.pendingChecks.size(), 1u);
    EXPECT_TRUE(push.messageHandlers.empty()) << "nothing is registered before the check answers";
    push.CompleteCheck(DependencyStatus::Available);
    EXPECT_TRUE(messaging.hasBeenInitialized());
    EXPECT_EQ(messaging.dependencyStatus(), DependencyStatus::Available);
    EXPECT_EQ(push.messageHandlers.size(), 1u);
    EXPECT_EQ(push.tokenHandlers.size(), 1u);

    // Once initialized, another call neither subscribes nor starts a check, so the counts stay at
    // one topic, no pending check and one handler.
    messaging.Initialize();
    EXPECT_EQ(push.subscribedTopics.size(), 1u);
    EXPECT_TRUE(push.pendingChecks.empty());
    EXPECT_EQ(push.messageHandlers.size(), 1u);
}

TEST_F(CloudMessagingTest, OverlappingChecksRegisterTheHandlersOnce) {
    messaging.Initialize();
    messaging.Initialize();  // a scene reload while the first check is pending
    // The object counts as initialized only when a check answers, so the second call subscribes
    // and checks again.
    EXPECT_EQ(push.subscribedTopics.size(), 2u);
    push.CompleteCheck(DependencyStatus::Available);
    // The second answer finds the handlers already registered and must not add another pair;
    // otherwise the one message below could open its link twice.
    push.CompleteCheck(DependencyStatus::Available);
    EXPECT_EQ(push.messageHandlers.size(), 1u);
    EXPECT_EQ(push.tokenHandlers.size(), 1u);
    push.Deliver(WithData({{"promo", "https://promo.example/app"}}));
    EXPECT_EQ(system.openedUrls, std::vector<std::string>{"https://promo.example/app"});
}

TEST_F(CloudMessagingTest, AnUnusableServiceIsRetriedOnTheNextLoad) {
    // status is what the check answers, outcome is how its task ended, and stored is what the
    // object should report afterwards. An answer of Available from a canceled or faulted task is
    // not believed: UnavailableOther is stored instead.
    struct Case {
        DependencyStatus status;
        PushTaskResult::Outcome outcome;
        DependencyStatus stored;
    };
    for (const Case& c : {Case{DependencyStatus::UnavailableMissing, PushTaskResult::Outcome::Completed,
                               DependencyStatus::UnavailableMissing},
                          Case{DependencyStatus::UnavailableUpdating, PushTaskResult::Outcome::Completed,
                               DependencyStatus::UnavailableUpdating},
                          Case{DependencyStatus::Available, PushTaskResult::Outcome::Canceled,
                               DependencyStatus::UnavailableOther},
                          Case{DependencyStatus::Available, PushTaskResult::Outcome::Faulted,
                               DependencyStatus::UnavailableOther}}) {
        SCOPED_TRACE(services::DependencyStatusName(c.status));
        CloudMessaging fresh;
        // Resets the fake in place, so the platform's pointer to it stays valid and the counts
        // start from zero. It also discards the check left pending by the previous case, whose
        // CloudMessaging is already destroyed.
        push = support::FakePushService();
        fresh.Initialize();
        push.CompleteCheck(c.status, c.outcome);
        EXPECT_FALSE(fresh.hasBeenInitialized());
        EXPECT_EQ(fresh.dependencyStatus(), c.stored);
        EXPECT_TRUE(push.messageHandlers.empty());
        // A failed check leaves the object uninitialized, so this call starts over: a second
        // subscription, and one pending check because the first has been completed.
        fresh.Initialize();
        EXPECT_EQ(push.subscribedTopics.size(), 2u);
        EXPECT_EQ(push.pendingChecks.size(), 1u);
    }
}

TEST_F(CloudMessagingTest, DataKeysOpenLinksAndOfferUpdates) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> data;
        std::vector<std::string> opened;
        size_t dialogs;
    };
    // For "promo", https and market links are opened, while the file, javascript, option-like and
    // line-breaking values are ignored. For "update", any text different from the running 1.4.0
    // brings the dialog, with no ordering of versions: 1.3.9 does so just like 1.10.0, and so does
    // "1.4.0 " with its trailing space. A message with both keys has both acted on.
    const std::vector<Case> cases = {
        {"no data", {}, {}, 0},
        {"promo https", {{"promo", "https://promo.example/x?a=1"}}, {"https://promo.example/x?a=1"}, 0},
        {"promo store", {{"promo", "market://details?id=other.app"}}, {"market://details?id=other.app"}, 0},
        {"promo file", {{"promo", "file:///etc/passwd"}}, {}, 0},
        {"promo script", {{"promo", "javascript:alert(1)"}}, {}, 0},
        {"promo option", {{"promo", "--help"}}, {}, 0},
        {"promo newline", {{"promo", "https://a.example/\nrm"}}, {}, 0},
        {"update same", {{"update", "1.4.0"}}, {}, 0},
        {"update older", {{"update", "1.3.9"}}, {}, 1},
        {"update newer", {{"update", "1.10.0"}}, {}, 1},
        {"update same but spaced", {{"update", "1.4.0 "}}, {}, 1},
        {"keys are case-sensitive", {{"Promo", "https://a.example"}, {"UPDATE", "9"}}, {}, 0},
        {"both", {{"update", "2.0"}, {"promo", "https://b.example"}}, {"https://b.example"}, 1},
    };
    push.Deliver(PushMessage{});  // no handler yet: nothing happens
    messaging.Initialize();
    push.CompleteCheck(DependencyStatus::Available);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The handlers are registered once for the whole table, so the records are emptied before
        // each case to keep its effects apart.
        system.openedUrls.clear();
        dialogs.clear();
        push.Deliver(WithData(c.data));
        EXPECT_EQ(system.openedUrls, c.opened);
        EXPECT_EQ(dialogs.size(), c.dialogs);
    }
}

TEST_F(CloudMessagingTest, TheUpdateDialogOffersTheStorePage) {
    messaging.Initialize();
    push.CompleteCheck(DependencyStatus::Available);
    push.Deliver(WithData({{"update", "2.0.0"}}));
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].head, "Info");
    EXPECT_EQ(dialogs[0].content, "New Update is available.\n Update Now?.");
    ASSERT_EQ(dialogs[0].buttons.size(), 2u);
    EXPECT_EQ(dialogs[0].buttons[0].first, "Yes");
    EXPECT_EQ(dialogs[0].buttons[1].first, "No");
    EXPECT_FALSE(dialogs[0].buttons[1].second) << "No only closes the dialog";
    // Showing the dialog opens nothing by itself; the store page follows only from calling the
    // callback of "Yes".
    EXPECT_TRUE(system.openedUrls.empty());
    dialogs[0].buttons[0].second();
    EXPECT_EQ(system.openedUrls, std::vector<std::string>{std::string("market://details?id=") + build_config::PACKAGE_ID});
}

TEST(CloudMessagingLogTest, OnlyACompletedTaskCountsAsSuccess) {
    using Outcome = PushTaskResult::Outcome;
    // One error has a code and the other has none, so logging has to cope with a missing code.
    PushTaskResult faulted{Outcome::Faulted, {{"NotAuthorized", "refused"}, {std::nullopt, "other"}}};
    // A default-constructed result stands for a completed task.
    EXPECT_TRUE(CloudMessaging::LogTaskCompletion(PushTaskResult{}, "SubscribeAsync"));
    EXPECT_FALSE(CloudMessaging::LogTaskCompletion(PushTaskResult{Outcome::Canceled, {}}, "SubscribeAsync"));
    EXPECT_FALSE(CloudMessaging::LogTaskCompletion(faulted, "SubscribeAsync"));
}

// The same handler over the real push backend and a local broker.
class CloudMessagingBrokerTest : public ::testing::Test {
protected:
    // Unlike the fixture above, this one leaves the push service unset; each test sets its own
    // before calling Initialize.
    CloudMessagingBrokerTest() {
        system.version = "1.4.0";
        platform.system = &system;
        services::Platform::Install(&platform);
        messaging.SetDialogPresenter(
            [this](const std::string& head, const std::string&, std::vector<CloudMessaging::DialogButton>) {
                shown.push_back(head);
            });
    }
    ~CloudMessagingBrokerTest() override { services::Platform::Install(nullptr); }

    // Polls the service about every 10 ms until the condition holds, and returns false after 10
    // seconds. The condition is tested before the first poll and again after each one, so a
    // condition with side effects, such as publishing, repeats them every round.
    template <typename Predicate>
    bool PollUntil(services::IPushService& service, Predicate done) {
        auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(10ms);
            service.Poll();
        }
        return true;
    }

    support::RecordingSystem system;
    services::Platform platform;
    CloudMessaging messaging;
    std::vector<std::string> shown;
};

TEST_F(CloudMessagingBrokerTest, MessagesFromTheBrokerAreActedOnInTheFrameLoop) {
    support::MosquittoBroker broker;
    backends::MqttConfig config;
    config.host = "127.0.0.1";
    config.port = broker.port();
    backends::MosquittoPushService service(config);
    platform.push = &service;
    messaging.Initialize();
    // Both are awaited because the check's answer and the connection to the broker are separate
    // events.
    ASSERT_TRUE(PollUntil(service, [&] { return messaging.hasBeenInitialized() && service.connected(); }));
    // The subscription is in place once a published message comes back.
    ASSERT_TRUE(PollUntil(service, [&] {
        // Published anew each round, because a message sent before the subscription is in place
        // does not arrive. Several probes can therefore be on their way when the first one is
        // seen.
        broker.Publish("qb_all", R"({"data":{"promo":"https://probe.example"}})");
        return !system.openedUrls.empty();
    }));
    // This message and the next two must have no visible effect: one has no data, one names the
    // running version and one is not JSON. They go out before the message that does act, so when
    // its dialog appears they have had their turn, and a single "Info" shows that none of them
    // raised a dialog.
    ASSERT_TRUE(broker.Publish("qb_all", R"({"notification":{"title":"t","body":"b"},"from":"studio"})"));
    ASSERT_TRUE(broker.Publish("qb_all", R"({"data":{"update":"1.4.0"}})"));
    ASSERT_TRUE(broker.Publish("qb_all", "{not json"));
    ASSERT_TRUE(broker.Publish("qb_all", R"({"data":{"update":"1.5.0","promo":"https://promo.example"}})"));
    ASSERT_TRUE(PollUntil(service, [&] { return !shown.empty(); }));
    EXPECT_EQ(shown, std::vector<std::string>{"Info"});
    std::erase(system.openedUrls, "https://probe.example");  // probes still in flight
    EXPECT_EQ(system.openedUrls, std::vector<std::string>{"https://promo.example"});
}

TEST_F(CloudMessagingBrokerTest, WithoutABrokerTheCheckReportsMissingAndNothingListens) {
    backends::MosquittoPushService service(backends::MqttConfig{});
    platform.push = &service;
    messaging.Initialize();
    service.Poll();
    // The status starts as UnavailableOther, so this value shows that the check did answer within
    // the single poll.
    EXPECT_EQ(messaging.dependencyStatus(), DependencyStatus::UnavailableMissing);
    EXPECT_FALSE(messaging.hasBeenInitialized());
}

}  // namespace
