/*
 * Checks how push messages turn into dialogs and, after the parental gate, into opened links.
 * Initialize subscribes to a topic and starts a dependency check; only a check that completes as
 * available registers the message handler, and messages then reach the dialogs through the ask,
 * offer and afterDialogs hooks. Most cases use a fake service whose checks and deliveries the test
 * triggers by hand, while the broker cases use the real backend, which has to be polled. Handled
 * messages and declined versions live in the preferences, so tests reopen these to imitate a later
 * start.
 */
#include "push/CloudMessaging.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "BuildConfig.h"
#include "app/scenes/DialogsView.h"
#include "app/scenes/SceneHooks.h"
#include "core/Master.h"
#include "files/FileUtils.h"
#include "platform/backends/mosquitto/MosquittoPushService.h"
#include "platform/engine/World.h"
#include "platform/services/Platform.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/DialogsFixture.h"
#include "support/FakePushService.h"
#include "support/FixedRandom.h"
#include "support/LogCapture.h"
#include "support/MosquittoBroker.h"
#include "support/PlatformFixture.h"
#include "support/RecordingSystem.h"
#include "ui/Dialogs.h"
#include "ui/GenericDialog.h"
#include "ui/ParentalDialog.h"

namespace {

using namespace std::chrono_literals;
using services::DependencyStatus;
using services::PushMessage;
using services::PushTaskResult;

// A dialog manager with the app's gate and generic dialog, drawn with the art of `files`.
class DialogScene {
public:
    // The world's object owns the manager and this class keeps a plain pointer to it, so a
    // DialogScene is usable only as long as its world. The templates must be in place before a
    // dialog is first asked for.
    DialogScene(engine::World& world, FileUtils& files) {
        auto& object = world.CreateObject("Dialogs");
        manager = &object.AddComponent<ui::dialogs::Dialogs>();
        manager->genericTemplate = scenes::MakeGenericDialogTemplate(files);
        manager->parentalTemplate = scenes::MakeParentalDialogTemplate(files);
    }
    engine::Handle<ui::dialogs::Dialogs> Manager() const {
        return engine::Handle<ui::dialogs::Dialogs>(manager);
    }
    // The dialog object can exist while it is hidden, so being active decides, not being created.
    // Null covers both "never made" and "closed".
    ui::dialogs::GenericDialog* Shown() const {
        auto* generic = manager->genericDialog();
        return generic && generic->gameObject().activeSelf() ? generic : nullptr;
    }
    // An empty title stands for "no dialog shown", which lets a table of cases expect silence and
    // a dialog with the same comparison.
    std::string ShownTitle() const {
        auto* shown = Shown();
        return shown ? shown->head.Get()->text() : "";
    }
    void CloseShown() {
        if (auto* generic = Shown()) generic->Close();
    }
    // Needed beside Shown because the gate is a separate dialog: while it is open, Shown returns
    // null.
    bool GateShown() const {
        auto* gate = manager->parentalDialog();
        return gate && gate->gameObject().activeSelf();
    }
    // Taps the digits the gate asks for; the caller runs the frames of the check.
    void EnterGateDigits() {
        auto* gate = manager->parentalDialog();
        const int pin = gate->verificationPin;
        // Splits the three-digit pin from the left: 258 / 100 is 2, 258 / 10 % 10 is 5 and 258 %
        // 10 is 8. Smaller pins would be typed with leading zeros.
        for (int digit : {pin / 100, pin / 10 % 10, pin % 10}) gate->KeyPress(digit);
    }

    ui::dialogs::Dialogs* manager = nullptr;
};

class CloudMessagingTest : public support::PlatformTest {
protected:
    // The messaging member is already built when this body runs, so the hooks and the platform's
    // services are filled in afterwards. That works because nothing is asked of them before
    // Initialize. The version set here is the one that "update" messages are compared with.
    CloudMessagingTest() {
        messaging.ask = scenes::PushQuestions(dialogs.Manager());
        messaging.offer = scenes::PushOffers(dialogs.Manager(), nullptr);
        messaging.afterDialogs = scenes::PushAfterDialogs(dialogs.Manager());
        system.version = "1.4.0";
        platform.system = &system;
        platform.push = &push;
        platform.random = &random;
    }

    // Brings the handler to its listening state. Initialize alone leaves a check pending, and a
    // message delivered before that check is answered reaches no handler.
    void Listen() {
        messaging.Initialize();
        push.CompleteCheck(DependencyStatus::Available);
    }
    void PassGate() {
        // The digits only start the gate's check; the link opens, and the gate goes away, during
        // the frames that follow. An expectation placed right after the last digit would come too
        // early.
        dialogs.EnterGateDigits();
        RunFor(0.35);
    }

    static PushMessage WithData(std::vector<std::pair<std::string, std::string>> data) {
        PushMessage message;
        message.from = "studio";
        message.data = std::move(data);
        return message;
    }

    support::RecordingSystem system;
    support::FixedRandom random{{2, 5, 8}};
    support::FakePushService push;
    // The order of these members matters: the dialogs draw with files, so files must be built
    // first and destroyed last.
    FileUtils files{dataFolder(), platform.bundle, platform.images};
    DialogScene dialogs{world(), files};
    CloudMessaging messaging{platform};
};

TEST_F(CloudMessagingTest, AnAvailableCheckRegistersTheHandlersAndLaterLoadsDoNothing) {
    EXPECT_EQ(messaging.dependencyStatus(), DependencyStatus::UnavailableOther);
    messaging.Initialize();
    // The topic is subscribed to right away, without waiting for the check; only the handlers
    // wait.
    EXPECT_EQ(push.subscribedTopics, std::vector<std::string>{"qb_all"});
    ASSERT_EQ(push.pendingChecks.size(), 1u);
    EXPECT_TRUE(push.messageHandlers.empty()) << "nothing is registered before the check answers";
    push.CompleteCheck(DependencyStatus::Available);
    EXPECT_TRUE(messaging.hasBeenInitialized());
    EXPECT_EQ(messaging.dependencyStatus(), DependencyStatus::Available);
    EXPECT_EQ(push.messageHandlers.size(), 1u);
    EXPECT_EQ(push.tokenHandlers.size(), 1u);

    // After a successful check a further load is a no-op: no second subscription, no new check and
    // no second handler that would act on each message twice.
    messaging.Initialize();
    EXPECT_EQ(push.subscribedTopics.size(), 1u);
    EXPECT_TRUE(push.pendingChecks.empty());
    EXPECT_EQ(push.messageHandlers.size(), 1u);
}

TEST_F(CloudMessagingTest, OverlappingChecksRegisterTheHandlersOnce) {
    messaging.Initialize();
    messaging.Initialize();  // a scene reload while the first check is pending
    // Until a check has answered, the handler does not count as initialized, so the second load
    // subscribes and checks again. Both checks then succeed, and the second success must find the
    // handlers already there.
    EXPECT_EQ(push.subscribedTopics.size(), 2u);
    push.CompleteCheck(DependencyStatus::Available);
    push.CompleteCheck(DependencyStatus::Available);
    EXPECT_EQ(push.messageHandlers.size(), 1u);
    EXPECT_EQ(push.tokenHandlers.size(), 1u);
    push.Deliver(WithData({{"update", "2.0"}}));
    EXPECT_EQ(dialogs.ShownTitle(), "Info");
}

TEST_F(CloudMessagingTest, AnUnusableServiceIsRetriedOnTheNextLoad) {
    struct Case {
        DependencyStatus status;
        PushTaskResult::Outcome outcome;
        DependencyStatus stored;
    };
    // The stored status depends on the outcome first. A completed check stores the status it
    // reports, while a canceled or faulted one stores UnavailableOther even though the status
    // beside it says Available.
    for (const Case& c : {Case{DependencyStatus::UnavailableMissing, PushTaskResult::Outcome::Completed,
                               DependencyStatus::UnavailableMissing},
                          Case{DependencyStatus::UnavailableUpdating, PushTaskResult::Outcome::Completed,
                               DependencyStatus::UnavailableUpdating},
                          Case{DependencyStatus::Available, PushTaskResult::Outcome::Canceled,
                               DependencyStatus::UnavailableOther},
                          Case{DependencyStatus::Available, PushTaskResult::Outcome::Faulted,
                               DependencyStatus::UnavailableOther}}) {
        SCOPED_TRACE(services::DependencyStatusName(c.status));
        CloudMessaging fresh{platform};
        // Assigning a new fake into the same object clears the subscriptions and checks of the
        // previous case while the platform's pointer to it stays valid.
        push = support::FakePushService();
        fresh.Initialize();
        push.CompleteCheck(c.status, c.outcome);
        EXPECT_FALSE(fresh.hasBeenInitialized());
        EXPECT_EQ(fresh.dependencyStatus(), c.stored);
        EXPECT_TRUE(push.messageHandlers.empty());
        fresh.Initialize();
        // Two subscriptions in total, one for each load, but only one pending check, since the
        // first was answered above.
        EXPECT_EQ(push.subscribedTopics.size(), 2u);
        EXPECT_EQ(push.pendingChecks.size(), 1u);
    }
}

TEST_F(CloudMessagingTest, DataKeysOfferLinksAndUpdatesAndOpenNothingByThemselves) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> data;
        std::string shown;
    };
    // An update is asked about whenever its text differs from the running "1.4.0", with no
    // ordering of versions: the older 1.3.9 and "1.4.0 " with a trailing space both ask. With both
    // keys present the update question is the one on screen.
    const std::vector<Case> cases = {
        {"no data", {}, ""},
        {"promo", {{"promo", "https://promo.example/x?a=1"}}, "For grown-ups"},
        {"promo store", {{"promo", "market://details?id=other.app"}}, "For grown-ups"},
        {"update same", {{"update", "1.4.0"}}, ""},
        {"update older", {{"update", "1.3.9"}}, "Info"},
        {"update newer", {{"update", "1.10.0"}}, "Info"},
        {"update same but spaced", {{"update", "1.4.0 "}}, "Info"},
        {"keys are case-sensitive", {{"Promo", "https://a.example"}, {"UPDATE", "9"}}, ""},
        {"both", {{"promo", "https://b.example"}, {"update", "2.0"}}, "Info"},
    };
    push.Deliver(PushMessage{});  // no handler yet: nothing happens
    Listen();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An open dialog would hold back the next promo, so each case starts with none on the
        // screen. Doing this before the delivery also leaves the last case's dialog for its own
        // checks.
        dialogs.CloseShown();
        push.Deliver(WithData(c.data));
        EXPECT_EQ(dialogs.ShownTitle(), c.shown);
        // These two hold for every case, also those that show a dialog: a message may ask, but
        // neither a link nor the gate opens until somebody taps.
        EXPECT_TRUE(system.openedUrls.empty());
        EXPECT_FALSE(dialogs.GateShown());
    }
}

TEST_F(CloudMessagingTest, APromoOpensItsLinkOnlyThroughTheGate) {
    Listen();
    push.Deliver(WithData({{"promo", "https://promo.example/app"}}));
    auto* shown = dialogs.Shown();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->content.Get()->text(), "We would like to show you one of our apps.");
    EXPECT_EQ(shown->bt0.Get()->text(), "Open");
    // An offer may simply be dismissed with the close button, unlike the update question, which
    // has to be answered with Yes or No.
    EXPECT_TRUE(shown->close.Get()->activeSelf());

    // ba0 is the action behind the "Open" button. It swaps the offer for the gate, so the offer is
    // gone even when the gate is then closed without an answer.
    shown->ba0();
    EXPECT_TRUE(dialogs.GateShown());
    EXPECT_FALSE(dialogs.Shown());
    dialogs.manager->parentalDialog()->Close();  // a child closes the gate: nothing opens
    RunFor(0.35);
    EXPECT_TRUE(system.openedUrls.empty());

    // Dismissing the gate does not use up the promo. The same link sent again is offered again,
    // and this time the digits let it through.
    push.Deliver(WithData({{"promo", "https://promo.example/app"}}));
    ASSERT_TRUE(dialogs.Shown());
    dialogs.Shown()->ba0();
    PassGate();
    EXPECT_EQ(system.openedUrls, std::vector<std::string>{"https://promo.example/app"});
}

TEST_F(CloudMessagingTest, AFloodOfPromosShowsTheFirstThenOnlyTheNewest) {
    Listen();
    // Message 0 finds the screen free and is shown at once. Messages 1 to 999 arrive while it is
    // open, and each takes the single waiting place from the one before, so only 999 is left.
    for (int i = 0; i < 1000; ++i)
        push.Deliver(WithData({{"promo", "https://promo.example/" + std::to_string(i)}}));
    ASSERT_EQ(dialogs.ShownTitle(), "For grown-ups");
    dialogs.Shown()->ba0();
    PassGate();
    EXPECT_EQ(system.openedUrls, std::vector<std::string>{"https://promo.example/0"});
    // A waiting offer is brought up by the frame loop, not by the closing of the gate itself, so
    // frames must run before it can be seen.
    RunFrames(2);
    ASSERT_TRUE(dialogs.Shown()) << "the newest offer waited for the gate to close";
    dialogs.Shown()->ba0();
    PassGate();
    EXPECT_EQ(system.openedUrls.back(), "https://promo.example/999");
    // If the replaced offers had been queued, one of them would come up within these frames.
    RunFrames(10);
    EXPECT_FALSE(dialogs.Shown()) << "the offers in between were replaced, not queued";
}

// A message with both keys asks about the update first; the offer follows once the
// question and the gate it led to are closed, and is shown once.
TEST_F(CloudMessagingTest, BothKeysAskAboutTheUpdateFirstThenOfferThePromo) {
    Listen();
    // The No round comes with version 2.0 and the Yes round with 3.0. Declining a version silences
    // it for later messages, so reusing 2.0 would leave the second round without a question.
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes through the gate" : "No");
        system.openedUrls.clear();
        push.Deliver(WithData({{"promo", "https://both.example"}, {"update", yes ? "3.0" : "2.0"}}));
        ASSERT_EQ(dialogs.ShownTitle(), "Info");
        RunFrames(5);
        ASSERT_EQ(dialogs.ShownTitle(), "Info") << "the offer does not take the question's place";
        if (yes) {
            // ba1 is Yes and ba2 is No. Yes puts the gate up in the question's place, which is a
            // second thing the waiting offer must not interrupt; No leaves the screen free at
            // once.
            dialogs.Shown()->ba1();
            RunFrames(5);
            EXPECT_TRUE(dialogs.GateShown()) << "the offer waits behind the gate too";
            EXPECT_FALSE(dialogs.Shown());
            PassGate();
        } else {
            dialogs.Shown()->ba2();
        }
        RunFrames(2);
        ASSERT_EQ(dialogs.ShownTitle(), "For grown-ups");
        dialogs.CloseShown();
        RunFrames(10);
        EXPECT_FALSE(dialogs.Shown()) << "shown once";
    }
}

TEST_F(CloudMessagingTest, APromoWhileADialogIsOpenWaitsAndTheNewestIsShownOnce) {
    Listen();
    // Any generic dialog blocks an offer, not only one opened by a push message, so this one is
    // opened directly on the manager.
    dialogs.manager->ShowGenericDialogDirect("Busy", "a grown-up's dialog", {}, true);
    support::LogCapture log;
    push.Deliver(WithData({{"promo", "https://first.example"}}));
    push.Deliver(WithData({{"promo", "https://second.example"}}));
    // Long enough for an offer that ignores the open dialog to show itself. The second promo has
    // already replaced the first in the waiting place by then.
    RunFrames(30);
    EXPECT_EQ(dialogs.ShownTitle(), "Busy") << "an open dialog is never taken away";
    const std::vector<std::string> lines = log.lines();
    // Dropping an offer leaves a trace: the log names the link that was replaced, so a missing
    // promo can be explained later.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("https://first.example replaced") != std::string::npos;
    }));
    dialogs.CloseShown();
    RunFrames(2);
    ASSERT_EQ(dialogs.ShownTitle(), "For grown-ups");
    dialogs.Shown()->ba0();
    PassGate();
    EXPECT_EQ(system.openedUrls, std::vector<std::string>{"https://second.example"});
    RunFrames(10);
    EXPECT_FALSE(dialogs.Shown());
}

TEST_F(CloudMessagingTest, UpdateYesPassesTheGateAndNoIsNotAskedAgainForThatVersion) {
    Listen();
    // The store address is built from the app's own package id. The message supplies only a
    // version, so it cannot steer where Yes leads.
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
    shown->ba1();
    EXPECT_TRUE(dialogs.GateShown());
    EXPECT_TRUE(system.openedUrls.empty());
    PassGate();
    EXPECT_EQ(system.openedUrls, std::vector<std::string>{store});
    EXPECT_FALSE(dialogs.Shown());

    // Yes is not remembered: as long as the running version is still 1.4.0, the same message asks
    // again. Only the No below is stored.
    push.Deliver(WithData({{"update", "2.0.0"}}));
    ASSERT_TRUE(dialogs.Shown());
    dialogs.Shown()->ba2();
    EXPECT_FALSE(dialogs.Shown());
    EXPECT_EQ(system.openedUrls.size(), 1u) << "No opens nothing";

    // With the preferences read back from storage, the silence that follows has to come from the
    // saved answer and not from a value held in memory.
    ReopenPreferences();
    push.Deliver(WithData({{"update", "2.0.0"}}));
    EXPECT_FALSE(dialogs.Shown()) << "declined for this version";
    // The refusal is tied to the text "2.0.0", so the next version asks afresh.
    push.Deliver(WithData({{"update", "2.1.0"}}));
    EXPECT_TRUE(dialogs.Shown());
}

TEST_F(CloudMessagingTest, ARetainedMessageHandledBeforeIsIgnored) {
    Listen();
    PushMessage promo = WithData({{"promo", "https://promo.example/app"}});
    // The identity is what a handled message is recognised by, and it is compared only for
    // retained messages. These are handed out again on every new subscription, so without this the
    // same offer would return at each start.
    promo.identity = "a1";
    promo.retained = true;
    push.Deliver(promo);
    ASSERT_TRUE(dialogs.Shown()) << "a retained message not seen before is handled";
    dialogs.CloseShown();
    // The record of handled messages has to survive a restart, so it is read back from storage
    // before the second delivery.
    ReopenPreferences();
    push.Deliver(promo);
    EXPECT_FALSE(dialogs.Shown());
    promo.retained = false;  // sent again by its sender: a new delivery
    push.Deliver(promo);
    EXPECT_TRUE(dialogs.Shown());
}

TEST_F(CloudMessagingTest, AnswersAndMessagesAfterTheHandlerIsGoneDoNothing) {
    auto gone = std::make_unique<CloudMessaging>(platform);
    gone->Initialize();
    // Two loads leave two checks pending. One is answered while the handler lives and registers
    // it, the other only after it is gone, so both late paths are covered: an answer and a
    // message.
    gone->Initialize();
    push.CompleteCheck(DependencyStatus::Available);
    gone.reset();
    push.CompleteCheck(DependencyStatus::Available);
    push.Deliver(WithData({{"update", "2.0"}}));
    // The fake still holds the registered callback, which outlives the handler it was made for.
    // The callback must notice that and do nothing; the late check must not add a second one.
    EXPECT_EQ(push.messageHandlers.size(), 1u);
    EXPECT_FALSE(dialogs.Shown());
}

// The hub's own handler, with the app's dialogs and the packaged promo catalogue.
class PushPromoPictureTest : public support::DialogsTest {
protected:
    // The service has to be on the platform before Start, because the hub starts its own check
    // while starting and the next line answers it. The wait for the catalogue is limited to 600
    // frames, so a list that never comes fails the assertion below instead of hanging.
    void SetUp() override {
        platform.push = &push;
        Start();
        push.CompleteCheck(DependencyStatus::Available);
        for (int frame = 0; frame < 600 && Master::instance()->promoApps().empty(); ++frame) RunFrames(1);
        ASSERT_FALSE(Master::instance()->promoApps().empty());
    }
    void Deliver(const std::string& link) {
        PushMessage message;
        message.data = {{"promo", link}};
        push.Deliver(message);
    }

    support::FakePushService push;
};

TEST_F(PushPromoPictureTest, APromoOfACatalogueAppShowsItsIconAndAnyOtherNone) {
    // A catalogue app is recognised by its store link, so the link sent is taken from the app
    // itself. The thumbnail must be loaded already, or there would be no icon to compare with.
    const auto app = Master::instance()->promoApps().front();
    ASSERT_NE(app->thumbnail(), nullptr);
    Deliver(app->googleUrl);
    auto* generic = dialogs().genericDialog();
    ASSERT_TRUE(Visible("Dialogs/GenericDialog/Panel/Picture"));
    EXPECT_EQ(generic->picture->sprite, app->thumbnail());

    // The same dialog object is used for the next offer, so the icon of the first must be taken
    // away and not merely left unset.
    generic->Close();
    Deliver("https://elsewhere.example/");
    EXPECT_TRUE(Visible("Dialogs/GenericDialog"));
    EXPECT_FALSE(Visible("Dialogs/GenericDialog/Panel/Picture"));
}

TEST(CloudMessagingLogTest, OnlyACompletedTaskCountsAsSuccess) {
    using Outcome = PushTaskResult::Outcome;
    // The second error carries no code, so the logging has to cope with a missing one. A
    // default-constructed result counts as completed, as the first expectation shows.
    PushTaskResult faulted{Outcome::Faulted, {{"NotAuthorized", "refused"}, {std::nullopt, "other"}}};
    EXPECT_TRUE(CloudMessaging::LogTaskCompletion(PushTaskResult{}, "SubscribeAsync"));
    EXPECT_FALSE(CloudMessaging::LogTaskCompletion(PushTaskResult{Outcome::Canceled, {}}, "SubscribeAsync"));
    EXPECT_FALSE(CloudMessaging::LogTaskCompletion(faulted, "SubscribeAsync"));
}

// The same handler over the real push backend and a local broker.
class CloudMessagingBrokerTest : public support::PlatformTest {
protected:
    // Same hooks as in the fixture with the fake, but no push service is set: each test makes its
    // own once its broker is running, and must do so before Initialize.
    CloudMessagingBrokerTest() {
        messaging.ask = scenes::PushQuestions(dialogs.Manager());
        messaging.offer = scenes::PushOffers(dialogs.Manager(), nullptr);
        messaging.afterDialogs = scenes::PushAfterDialogs(dialogs.Manager());
        system.version = "1.4.0";
        platform.system = &system;
    }

    // The broker runs on this machine and its port is known only once it is up, so the
    // configuration is made from the running broker.
    static backends::MqttConfig Config(const support::MosquittoBroker& broker) {
        backends::MqttConfig config;
        config.host = "127.0.0.1";
        config.port = broker.port();
        return config;
    }

    // Real messages arrive on their own time, so this waits up to 30 s of real time and polls the
    // service every 10 ms. It runs no frames, so anything that depends on the frame loop needs
    // RunFrames afterwards. The predicate is tested before the first sleep and may itself publish,
    // which repeats the message on each round.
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
    FileUtils files{dataFolder(), platform.bundle, platform.images};
    DialogScene dialogs{world(), files};
    CloudMessaging messaging{platform};
};

TEST_F(CloudMessagingBrokerTest, MessagesFromTheBrokerAreActedOnInTheFrameLoop) {
    support::MosquittoBroker broker;
    // Declared after the broker, so the service disconnects before the broker goes away.
    backends::MosquittoPushService service(Config(broker));
    platform.push = &service;
    messaging.Initialize();
    ASSERT_TRUE(PollUntil(service, [&] { return messaging.hasBeenInitialized(); }));
    // The subscription is in place once a published message comes back; the probe is for
    // this version, so it shows nothing.
    ASSERT_TRUE(PollUntil(service, [&] {
        // A message published before the subscription is in place is lost, so it is sent again on
        // each round. The handled preference turns non-empty as soon as one gets through.
        broker.Publish("qb_all", R"({"data":{"update":"1.4.0"}})");
        return !preferences().GetString(CloudMessaging::HANDLED_PREFERENCE).empty();
    }));
    ASSERT_TRUE(broker.Publish("qb_all", R"({"notification":{"title":"t","body":"b"},"from":"studio"})"));
    // The notification without data and the broken JSON go ahead of the promo. If either stopped
    // the listening, the promo behind them would never be shown.
    ASSERT_TRUE(broker.Publish("qb_all", "{not json"));
    ASSERT_TRUE(broker.Publish("qb_all", R"({"data":{"promo":"https://promo.example"}})"));
    ASSERT_TRUE(PollUntil(service, [&] { return dialogs.Shown() != nullptr; }));
    EXPECT_EQ(dialogs.ShownTitle(), "For grown-ups");
    EXPECT_TRUE(system.openedUrls.empty());
}

TEST_F(CloudMessagingBrokerTest, AMessageWithBothKeysFromTheBrokerAsksThenOffers) {
    support::MosquittoBroker broker;
    backends::MosquittoPushService service(Config(broker));
    platform.push = &service;
    messaging.Initialize();
    ASSERT_TRUE(PollUntil(service, [&] { return messaging.hasBeenInitialized(); }));
    ASSERT_TRUE(PollUntil(service, [&] {
        // Published again on each round, as early copies may come before the subscription. The
        // question must appear before the offer, although "promo" stands first in the data.
        broker.Publish("qb_all", R"({"data":{"promo":"https://promo.example","update":"2.0"}})");
        return dialogs.Shown() != nullptr;
    }));
    EXPECT_EQ(dialogs.ShownTitle(), "Info");
    dialogs.Shown()->ba2();
    RunFrames(2);
    EXPECT_EQ(dialogs.ShownTitle(), "For grown-ups");
}

TEST_F(CloudMessagingBrokerTest, ARetainedMessageIsHandledOnceAcrossStarts) {
    support::MosquittoBroker broker;
    // The last argument has the broker keep the message and hand it to each new subscriber, so
    // both services below receive it without another publish.
    ASSERT_TRUE(broker.Publish("qb_all", R"({"data":{"promo":"https://retained.example"}})", true));
    {
        // The inner scope ends this connection before the second one is made, like an app that is
        // closed and started again.
        backends::MosquittoPushService service(Config(broker));
        platform.push = &service;
        messaging.Initialize();
        ASSERT_TRUE(PollUntil(service, [&] { return dialogs.Shown() != nullptr; }));
        dialogs.CloseShown();
    }
    ReopenPreferences();
    // Remembered only to notice a change: its content does not matter, just that handling another
    // message alters it.
    const std::string handled = preferences().GetString(CloudMessaging::HANDLED_PREFERENCE);
    ASSERT_FALSE(handled.empty());

    CloudMessaging restarted{platform};
    // Only the offer hook is set, as it is the one a repeated promo would use. The probe below
    // names the running version, so it asks no question.
    restarted.offer = scenes::PushOffers(dialogs.Manager(), nullptr);
    backends::MosquittoPushService service(Config(broker));
    platform.push = &service;
    restarted.Initialize();
    // A live message after the subscription comes behind the retained one.
    ASSERT_TRUE(PollUntil(service, [&] {
        broker.Publish("qb_all", R"({"data":{"update":"1.4.0"},"from":"probe"})");
        // Once the value changes, the probe has been handled, and the retained message ahead of it
        // too. Without this marker the check below could pass merely because nothing had arrived
        // yet.
        return preferences().GetString(CloudMessaging::HANDLED_PREFERENCE) != handled;
    }));
    EXPECT_FALSE(dialogs.Shown()) << "the retained promo was not offered again";
    EXPECT_TRUE(system.openedUrls.empty());
}

TEST_F(CloudMessagingBrokerTest, WithoutABrokerTheCheckReportsMissingAndNothingListens) {
    // With a default configuration there is no broker to reach. The answer still comes through
    // Poll, like any other, and a single call is enough to deliver it.
    backends::MosquittoPushService service(backends::MqttConfig{});
    platform.push = &service;
    messaging.Initialize();
    service.Poll();
    EXPECT_EQ(messaging.dependencyStatus(), DependencyStatus::UnavailableMissing);
    EXPECT_FALSE(messaging.hasBeenInitialized());
}

}  // namespace
