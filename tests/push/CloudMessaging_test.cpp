#include "push/CloudMessaging.h"

#include <gtest/gtest.h>

#include <thread>
#include <tuple>

#include "BuildConfig.h"
#include "app/scenes/SceneHooks.h"
#include "platform/backends/mosquitto/MosquittoPushService.h"
#include "platform/engine/World.h"
#include "platform/services/Platform.h"
#include "platform/ui/Text.h"
#include "support/FakePushService.h"
#include "support/MosquittoBroker.h"
#include "support/PlatformFixture.h"
#include "support/RecordingSystem.h"
#include "ui/Dialogs.h"
#include "ui/GenericDialog.h"

namespace {

using namespace std::chrono_literals;
using services::DependencyStatus;
using services::PushMessage;
using services::PushTaskResult;

// A dialog manager whose generic dialog has its title, text and button labels.
class DialogScene {
public:
    explicit DialogScene(engine::World& world) {
        auto& object = world.CreateObject("Dialogs");
        manager = &object.AddComponent<ui::dialogs::Dialogs>();
        manager->genericTemplate =
            engine::MakeTemplate("GenericDialog", [&world](engine::SceneObject& dialog) {
                auto& generic = dialog.AddComponent<ui::dialogs::GenericDialog>();
                auto text = [&](const char* name) {
                    return engine::Handle<gui::Text>(
                        &world.CreateObject(name, &dialog).AddComponent<gui::Text>());
                };
                generic.head = text("Head");
                generic.content = text("Content");
                generic.close = engine::Handle<engine::SceneObject>(&world.CreateObject("Close", &dialog));
                for (auto [button, label, name] : {std::tuple{&generic.b0, &generic.bt0, "B0"},
                                                   std::tuple{&generic.b1, &generic.bt1, "B1"},
                                                   std::tuple{&generic.b2, &generic.bt2, "B2"}}) {
                    auto& object = world.CreateObject(name, &dialog);
                    *button = engine::Handle<engine::SceneObject>(&object);
                    *label = engine::Handle<gui::Text>(
                        &world.CreateObject("Label", &object).AddComponent<gui::Text>());
                }
                return;
            });
    }
    ui::dialogs::GenericDialog* Shown() const {
        auto* generic = manager->genericDialog();
        return generic && generic->gameObject().activeSelf() ? generic : nullptr;
    }
    void CloseShown() {
        if (auto* generic = Shown()) generic->Close();
    }

    ui::dialogs::Dialogs* manager = nullptr;
};

class CloudMessagingTest : public support::PlatformTest {
protected:
    CloudMessagingTest() {
        messaging.ask = scenes::PushQuestions();
        system.version = "1.4.0";
        platform.system = &system;
        platform.push = &push;
    }

    static PushMessage WithData(std::vector<std::pair<std::string, std::string>> data) {
        PushMessage message;
        message.from = "studio";
        message.data = std::move(data);
        return message;
    }

    support::RecordingSystem system;
    support::FakePushService push;
    DialogScene dialogs{world()};
    CloudMessaging messaging;
};

TEST_F(CloudMessagingTest, AnAvailableCheckRegistersTheHandlersAndLaterLoadsDoNothing) {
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

    messaging.Initialize();
    EXPECT_EQ(push.subscribedTopics.size(), 1u);
    EXPECT_TRUE(push.pendingChecks.empty());
    EXPECT_EQ(push.messageHandlers.size(), 1u);
}

TEST_F(CloudMessagingTest, OverlappingChecksRegisterTheHandlersOnce) {
    messaging.Initialize();
    messaging.Initialize();  // a scene reload while the first check is pending
    EXPECT_EQ(push.subscribedTopics.size(), 2u);
    push.CompleteCheck(DependencyStatus::Available);
    push.CompleteCheck(DependencyStatus::Available);
    EXPECT_EQ(push.messageHandlers.size(), 1u);
    EXPECT_EQ(push.tokenHandlers.size(), 1u);
    push.Deliver(WithData({{"promo", "https://promo.example/app"}}));
    EXPECT_EQ(system.openedUrls, std::vector<std::string>{"https://promo.example/app"});
}

TEST_F(CloudMessagingTest, AnUnusableServiceIsRetriedOnTheNextLoad) {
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
        push = support::FakePushService();
        fresh.Initialize();
        push.CompleteCheck(c.status, c.outcome);
        EXPECT_FALSE(fresh.hasBeenInitialized());
        EXPECT_EQ(fresh.dependencyStatus(), c.stored);
        EXPECT_TRUE(push.messageHandlers.empty());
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
        bool dialog;
    };
    const std::vector<Case> cases = {
        {"no data", {}, {}, false},
        {"promo https", {{"promo", "https://promo.example/x?a=1"}}, {"https://promo.example/x?a=1"}, false},
        {"promo store",
         {{"promo", "market://details?id=other.app"}},
         {"market://details?id=other.app"},
         false},
        {"promo file", {{"promo", "file:///etc/passwd"}}, {}, false},
        {"promo script", {{"promo", "javascript:alert(1)"}}, {}, false},
        {"promo option", {{"promo", "--help"}}, {}, false},
        {"promo newline", {{"promo", "https://a.example/\nrm"}}, {}, false},
        {"update same", {{"update", "1.4.0"}}, {}, false},
        {"update older", {{"update", "1.3.9"}}, {}, true},
        {"update newer", {{"update", "1.10.0"}}, {}, true},
        {"update same but spaced", {{"update", "1.4.0 "}}, {}, true},
        {"keys are case-sensitive", {{"Promo", "https://a.example"}, {"UPDATE", "9"}}, {}, false},
        {"both", {{"update", "2.0"}, {"promo", "https://b.example"}}, {"https://b.example"}, true},
    };
    push.Deliver(PushMessage{});  // no handler yet: nothing happens
    messaging.Initialize();
    push.CompleteCheck(DependencyStatus::Available);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        system.openedUrls.clear();
        dialogs.CloseShown();
        push.Deliver(WithData(c.data));
        EXPECT_EQ(system.openedUrls, c.opened);
        EXPECT_EQ(dialogs.Shown() != nullptr, c.dialog);
    }
}

TEST_F(CloudMessagingTest, TheUpdateDialogOffersTheStorePage) {
    messaging.Initialize();
    push.CompleteCheck(DependencyStatus::Available);
    const std::string store = std::string("market://details?id=") + build_config::PACKAGE_ID;
    auto label = [](const engine::Handle<gui::Text>& text) { return text.Get()->text(); };

    push.Deliver(WithData({{"update", "2.0.0"}}));
    auto* shown = dialogs.Shown();
    ASSERT_TRUE(shown);
    EXPECT_EQ(label(shown->head), "Info");
    EXPECT_EQ(label(shown->content), "New Update is available.\n Update Now?.");
    EXPECT_EQ(label(shown->bt1), "Yes");
    EXPECT_EQ(label(shown->bt2), "No");
    EXPECT_FALSE(shown->close.Get()->activeSelf()) << "no close button";
    EXPECT_FALSE(dialogs.manager->parentalDialog()) << "no parental gate";
    EXPECT_TRUE(system.openedUrls.empty());
    shown->ba1();
    EXPECT_EQ(system.openedUrls, std::vector<std::string>{store});
    EXPECT_FALSE(dialogs.Shown());

    push.Deliver(WithData({{"update", "2.0.0"}}));
    ASSERT_TRUE(dialogs.Shown());
    dialogs.Shown()->ba2();
    EXPECT_FALSE(dialogs.Shown());
    EXPECT_EQ(system.openedUrls.size(), 1u) << "No opens nothing";
}

TEST(CloudMessagingLogTest, OnlyACompletedTaskCountsAsSuccess) {
    using Outcome = PushTaskResult::Outcome;
    PushTaskResult faulted{Outcome::Faulted, {{"NotAuthorized", "refused"}, {std::nullopt, "other"}}};
    EXPECT_TRUE(CloudMessaging::LogTaskCompletion(PushTaskResult{}, "SubscribeAsync"));
    EXPECT_FALSE(CloudMessaging::LogTaskCompletion(PushTaskResult{Outcome::Canceled, {}}, "SubscribeAsync"));
    EXPECT_FALSE(CloudMessaging::LogTaskCompletion(faulted, "SubscribeAsync"));
}

// The same handler over the real push backend and a local broker.
class CloudMessagingBrokerTest : public support::PlatformTest {
protected:
    CloudMessagingBrokerTest() {
        messaging.ask = scenes::PushQuestions();
        system.version = "1.4.0";
        platform.system = &system;
    }

    template <typename Predicate>
    bool PollUntil(services::IPushService& service, Predicate done) {
        auto deadline = std::chrono::steady_clock::now() + 30s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(10ms);
            service.Poll();
        }
        return true;
    }

    support::RecordingSystem system;
    DialogScene dialogs{world()};
    CloudMessaging messaging;
};

TEST_F(CloudMessagingBrokerTest, MessagesFromTheBrokerAreActedOnInTheFrameLoop) {
    support::MosquittoBroker broker;
    backends::MqttConfig config;
    config.host = "127.0.0.1";
    config.port = broker.port();
    backends::MosquittoPushService service(config);
    platform.push = &service;
    messaging.Initialize();
    ASSERT_TRUE(PollUntil(service, [&] { return messaging.hasBeenInitialized() && service.connected(); }));
    // The subscription is in place once a published message comes back.
    ASSERT_TRUE(PollUntil(service, [&] {
        broker.Publish("qb_all", R"({"data":{"promo":"https://probe.example"}})");
        return !system.openedUrls.empty();
    }));
    ASSERT_TRUE(broker.Publish("qb_all", R"({"notification":{"title":"t","body":"b"},"from":"studio"})"));
    ASSERT_TRUE(broker.Publish("qb_all", R"({"data":{"update":"1.4.0"}})"));
    ASSERT_TRUE(broker.Publish("qb_all", "{not json"));
    ASSERT_TRUE(broker.Publish("qb_all", R"({"data":{"update":"1.5.0","promo":"https://promo.example"}})"));
    ASSERT_TRUE(PollUntil(service, [&] { return dialogs.Shown() != nullptr; }));
    EXPECT_EQ(dialogs.Shown()->head.Get()->text(), "Info");
    std::erase(system.openedUrls, "https://probe.example");  // probes still in flight
    EXPECT_EQ(system.openedUrls, std::vector<std::string>{"https://promo.example"});
}

TEST_F(CloudMessagingBrokerTest, WithoutABrokerTheCheckReportsMissingAndNothingListens) {
    backends::MosquittoPushService service(backends::MqttConfig{});
    platform.push = &service;
    messaging.Initialize();
    service.Poll();
    EXPECT_EQ(messaging.dependencyStatus(), DependencyStatus::UnavailableMissing);
    EXPECT_FALSE(messaging.hasBeenInitialized());
}

}  // namespace
