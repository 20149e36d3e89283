/*
 * Checks that push messages travel from an MQTT broker to the service's handlers and that
 * malformed ones are refused on the way. The first tests need no broker: they decode JSON payloads
 * and merge settings from a file with environment variables. Most service tests start a local
 * broker, subscribe, publish and wait. Results are handed over during Poll, so PollUntil keeps
 * calling it on the test thread while a Received object gathers them under its mutex. Tests that
 * publish wait for the subscription result first, because a message sent earlier could be missed.
 */
#include "platform/backends/mosquitto/MosquittoPushService.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <thread>

#include "platform/backends/mosquitto/PushMessageDecoder.h"
#include "support/LogCapture.h"
#include "support/MosquittoBroker.h"

namespace {

using namespace std::chrono_literals;
using backends::MosquittoPushService;
using backends::MqttConfig;
using services::DependencyStatus;
using services::PushMessage;
using services::PushTaskResult;

TEST(PushMessageDecoderTest, DecodesEveryFieldAndKeepsTheDataOrder) {
    auto decoded = backends::DecodePushMessage(
        R"({"notification":{"title":"Hi","body":"New rhymes"},"from":"studio","link":"https://x.example",)"
        R"("data":{"update":"2.0","promo":"https://p.example","a":"1"}})");
    ASSERT_TRUE(decoded) << decoded.error().message;
    const PushMessage& message = *decoded;
    ASSERT_TRUE(message.notification);
    EXPECT_EQ(message.notification->title, "Hi");
    EXPECT_EQ(message.notification->body, "New rhymes");
    EXPECT_EQ(message.from, "studio");
    EXPECT_EQ(message.link, "https://x.example");
    using Entry = std::pair<std::string, std::string>;
    // The keys are deliberately out of alphabetical order, with "a" last, so a decoder that stored
    // them in a sorted map would fail here.
    EXPECT_EQ(message.data,
              (std::vector<Entry>{{"update", "2.0"}, {"promo", "https://p.example"}, {"a", "1"}}));

    // An empty object is still a valid message: the notification and link are optional and the
    // data list may be empty.
    const PushMessage bare = backends::DecodePushMessage("{}").value();
    EXPECT_FALSE(bare.notification);
    EXPECT_FALSE(bare.link);
    EXPECT_TRUE(bare.data.empty());
}

TEST(PushMessageDecoderTest, RefusesPayloadsThatAreNotAWellFormedMessage) {
    // Well-formed JSON whose one value already fills the size limit, so the surrounding braces and
    // keys push it over. Only the length can cause the refusal.
    std::string big = R"({"data":{"promo":")" + std::string(backends::MAX_PAYLOAD_BYTES, 'x') + R"("}})";
    // Covers text that is not JSON, JSON whose top level is not an object, fields of the wrong
    // type, and a 0xff byte, which can never occur in UTF-8.
    for (const std::string& payload :
         {std::string("not json"), std::string(""), std::string("[1,2]"), std::string("\"text\""),
          std::string(R"({"data":{"update":2}})"), std::string(R"({"data":{"promo":null}})"),
          std::string(R"({"data":["a"]})"), std::string(R"({"notification":{"title":5}})"),
          std::string(R"({"notification":"hi"})"), std::string(R"({"from":{}})"),
          std::string(R"({"link":1})"), std::string("{\"from\":\"\xff\"}"), big}) {
        // Cuts the trace to 60 characters so that the oversized payload does not flood the failure
        // output.
        SCOPED_TRACE(payload.substr(0, 60));
        EXPECT_FALSE(backends::DecodePushMessage(payload));
    }
}

TEST(MqttConfigTest, TheEnvironmentOverridesTheDataFolderFile) {
    support::TempFolder data;
    EXPECT_FALSE(backends::LoadMqttConfig(data.path()).configured()) << "nothing is built in";

    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before it is loaded below.
    std::ofstream(data.path() / "push.json")
        << R"({"host":"file.example","port":8884,"tls":true,"username":"u","password":"p"})";
    auto fromFile = backends::LoadMqttConfig(data.path());
    EXPECT_EQ(fromFile.host, "file.example");
    EXPECT_EQ(fromFile.EffectivePort(), 8884);
    EXPECT_TRUE(fromFile.tls);
    EXPECT_EQ(fromFile.password, "p");

    setenv("RHYMES_PUSH_HOST", "env.example", 1);
    // Port 0 replaces the file's 8884 but means "not chosen", so EffectivePort falls back to a
    // default. The file's tls setting still applies, which makes that default 8883.
    setenv("RHYMES_PUSH_PORT", "0", 1);
    setenv("RHYMES_PUSH_PASSWORD", "q", 1);
    auto merged = backends::LoadMqttConfig(data.path());
    // The variables belong to the whole process; left set, they would leak into later
    // configuration loads.
    unsetenv("RHYMES_PUSH_HOST");
    unsetenv("RHYMES_PUSH_PORT");
    unsetenv("RHYMES_PUSH_PASSWORD");
    EXPECT_EQ(merged.host, "env.example");
    EXPECT_EQ(merged.EffectivePort(), 8883) << "the TLS default port";
    // No variable was set for the username, so the file's value survives the merge field by field.
    EXPECT_EQ(merged.username, "u");
    EXPECT_EQ(merged.password, "q");
}

// Runs the main-thread side until `done` holds or thirty seconds pass.
template <typename Predicate>
bool PollUntil(services::IPushService& service, Predicate done) {
    auto deadline = std::chrono::steady_clock::now() + 30s;
    for (;;) {
        // Poll runs before the check, so results handed over in this round count at once, and the
        // condition is tested at least once more after the last sleep.
        service.Poll();
        if (done()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(10ms);
    }
}

// Collects what the service hands over, and on which thread messages arrived.
struct Received {
    std::mutex mutex;
    std::vector<PushTaskResult> subscriptions;
    std::vector<PushMessage> messages;
    std::vector<std::string> tokens;
    bool offMainThread = false;

    void Attach(services::IPushService& service, std::thread::id main) {
        // The handler keeps a pointer to this object, which must therefore stay alive for as long
        // as the service may call it.
        service.AddMessageHandler([this, main](services::IPushService*, const PushMessage& message) {
            std::lock_guard lock(mutex);
            // Once set the flag stays set, so a single delivery on a wrong thread is remembered
            // whatever follows.
            offMainThread |= std::this_thread::get_id() != main;
            messages.push_back(message);
        });
        service.AddTokenHandler([this](services::IPushService*, const std::string& token) {
            std::lock_guard lock(mutex);
            tokens.push_back(token);
        });
    }
    services::IPushService::Completion Subscription() {
        return [this](const PushTaskResult& result) {
            std::lock_guard lock(mutex);
            subscriptions.push_back(result);
        };
    }
    // Takes the list by reference so that its size is read under the lock; pass only a vector that
    // belongs to this object.
    size_t Count(const std::vector<PushMessage>& list) {
        std::lock_guard lock(mutex);
        return list.size();
    }
    size_t SubscriptionCount() {
        std::lock_guard lock(mutex);
        return subscriptions.size();
    }
};

MqttConfig LocalBroker(const support::MosquittoBroker& broker) {
    MqttConfig config;
    config.host = "127.0.0.1";
    config.port = broker.port();
    // Keeps the wait between reconnect attempts short, so the restart test fits well within
    // PollUntil's thirty seconds.
    config.reconnectDelayMaxSeconds = 1;
    return config;
}

TEST(MosquittoPushServiceTest, DependencyCheckReportsWhetherTheClientCanRun) {
    struct Case {
        const char* what;
        MqttConfig config;
        DependencyStatus expected;
    };
    MqttConfig badPort;
    badPort.host = "127.0.0.1";
    // Above 65535, the highest TCP port number, so the configuration is invalid rather than
    // missing.
    badPort.port = 70000;
    MqttConfig missingAuthority;
    missingAuthority.host = "127.0.0.1";
    missingAuthority.tls = true;
    missingAuthority.caFile = "/nonexistent/ca.pem";
    MqttConfig configured;
    configured.host = "127.0.0.1";
    configured.port = 1;  // nothing listens: the check does not depend on the connection
    for (const Case& c : {Case{"no broker", MqttConfig{}, DependencyStatus::UnavailableMissing},
                          Case{"bad port", badPort, DependencyStatus::UnavailableInvalid},
                          Case{"unreadable CA", missingAuthority, DependencyStatus::UnavailableInvalid},
                          Case{"configured", configured, DependencyStatus::Available}}) {
        SCOPED_TRACE(c.what);
        MosquittoPushService service(c.config);
        std::optional<DependencyStatus> status;
        service.CheckDependencies([&](const PushTaskResult& result, DependencyStatus s) {
            // The outcome says that the check ran, not what it found: it is Completed even when
            // the status is unavailable.
            EXPECT_EQ(result.outcome, PushTaskResult::Outcome::Completed);
            status = s;
        });
        EXPECT_FALSE(status) << "reported before Poll";
        service.Poll();
        // An empty optional never equals a status, so this also fails if Poll did not run the
        // callback.
        EXPECT_EQ(status, c.expected);
    }
}

TEST(MosquittoPushServiceTest, WithoutABrokerTheSubscriptionFails) {
    MosquittoPushService service(MqttConfig{});
    Received received;
    service.SubscribeAsync("qb_all", received.Subscription());
    // One Poll is enough, since with no host configured there is no connection attempt to wait
    // for.
    service.Poll();
    ASSERT_EQ(received.subscriptions.size(), 1u);
    EXPECT_EQ(received.subscriptions[0].outcome, PushTaskResult::Outcome::Faulted);
}

TEST(MosquittoPushServiceTest, SubscribesAndDeliversMessagesOnThePollingThread) {
    support::MosquittoBroker broker;
    MosquittoPushService service(LocalBroker(broker));
    Received received;
    received.Attach(service, std::this_thread::get_id());
    service.SubscribeAsync("qb_all", received.Subscription());
    ASSERT_TRUE(PollUntil(service, [&] { return received.SubscriptionCount() == 1; }));
    EXPECT_EQ(received.subscriptions[0].outcome, PushTaskResult::Outcome::Completed);

    ASSERT_TRUE(broker.Publish("qb_all", R"({"from":"studio","data":{"promo":"https://p.example"}})"));
    // Sent between the two expected messages: if the topic filter let it through, "second" would
    // not be at index 1 below.
    ASSERT_TRUE(broker.Publish("other_topic", R"({"from":"elsewhere"})"));
    ASSERT_TRUE(broker.Publish("qb_all", R"({"from":"second"})"));
    ASSERT_TRUE(PollUntil(service, [&] { return received.Count(received.messages) == 2; }));
    EXPECT_EQ(received.messages[0].from, "studio");
    EXPECT_EQ(received.messages[0].data.at(0).second, "https://p.example");
    EXPECT_EQ(received.messages[1].from, "second");
    EXPECT_FALSE(received.offMainThread);
    ASSERT_EQ(received.tokens.size(), 1u);
    EXPECT_FALSE(received.tokens[0].empty());
}

TEST(MosquittoPushServiceTest, SubscribesAgainAfterTheBrokerRestarts) {
    // The service says in its log when it loses the broker and each time it is connected.
    support::LogCapture log;
    // Builds a condition for PollUntil that counts log lines equal to the text. It accepts more
    // than the wanted number, as a reconnect may take several tries.
    const auto logged = [&log](std::string text, long times) {
        return [&log, text, times] { return std::ranges::count(log.lines(), text) >= times; };
    };
    support::MosquittoBroker broker;
    MosquittoPushService service(LocalBroker(broker));
    Received received;
    received.Attach(service, std::this_thread::get_id());
    service.SubscribeAsync("qb_all", received.Subscription());
    ASSERT_TRUE(PollUntil(service, [&] { return received.SubscriptionCount() == 1; }));

    broker.Stop();
    // Waiting for the loss before restarting ensures that the service really noticed it. The first
    // connection logged one "connected" line, so the second one below can only come from a
    // reconnect.
    ASSERT_TRUE(PollUntil(service, logged("push broker connection lost; reconnecting", 1)));
    broker.Start();
    ASSERT_TRUE(PollUntil(service, logged("push broker connected", 2)));
    // The new subscription is sent right after the connect; publish until it is in place.
    ASSERT_TRUE(PollUntil(service, [&] {
        broker.Publish("qb_all", R"({"from":"after restart"})");
        // Each round publishes again, so several copies may arrive; hence the test for more than
        // zero and the look at the first message only.
        return received.Count(received.messages) > 0;
    }));
    EXPECT_EQ(received.messages[0].from, "after restart");
    EXPECT_EQ(received.tokens.size(), 1u) << "the token is announced once";
}

TEST(MosquittoPushServiceTest, BadPayloadsAreDroppedAndDeliveryGoesOn) {
    support::MosquittoBroker broker;
    MosquittoPushService service(LocalBroker(broker));
    Received received;
    received.Attach(service, std::this_thread::get_id());
    service.SubscribeAsync("qb_all", received.Subscription());
    ASSERT_TRUE(PollUntil(service, [&] { return received.SubscriptionCount() == 1; }));

    // The last payload needs its explicit length of 3: built from a plain C string, it would end
    // at the leading zero byte and be empty.
    for (const std::string& bad : {std::string("not json"), std::string(5000, '{'),
                                   std::string(R"({"data":{"update":1.5}})"), std::string("\0\1\2", 3)})
        ASSERT_TRUE(broker.Publish("qb_all", bad));
    // Published after the bad payloads, so its arrival as the first and only message shows that
    // they were dropped without stopping delivery.
    ASSERT_TRUE(broker.Publish("qb_all", R"({"from":"good"})"));
    ASSERT_TRUE(PollUntil(service, [&] { return received.Count(received.messages) == 1; }));
    EXPECT_EQ(received.messages[0].from, "good");
}

TEST(MosquittoPushServiceTest, CredentialsComeFromTheConfiguration) {
    support::MosquittoBroker broker("rhymes", "s3cret-for-tests");
    auto config = LocalBroker(broker);
    config.username = "rhymes";
    config.password = "wrong";
    {
        // The inner scope destroys the refused client before the second one connects.
        MosquittoPushService refused(config);
        Received received;
        refused.SubscribeAsync("qb_all", received.Subscription());
        ASSERT_TRUE(PollUntil(refused, [&] { return received.SubscriptionCount() == 1; }));
        ASSERT_EQ(received.subscriptions[0].outcome, PushTaskResult::Outcome::Faulted);
        // A refused login must come with at least one error that carries a service code, not just
        // a failed outcome.
        EXPECT_TRUE(received.subscriptions[0].errors.at(0).serviceCode);
    }
    // Only the password changes, against the same running broker, so the success below is down to
    // the credentials.
    config.password = "s3cret-for-tests";
    MosquittoPushService service(config);
    Received received;
    received.Attach(service, std::this_thread::get_id());
    service.SubscribeAsync("qb_all", received.Subscription());
    ASSERT_TRUE(PollUntil(service, [&] { return received.SubscriptionCount() == 1; }));
    EXPECT_EQ(received.subscriptions[0].outcome, PushTaskResult::Outcome::Completed);
    ASSERT_TRUE(broker.Publish("qb_all", R"({"from":"logged in"})"));
    ASSERT_TRUE(PollUntil(service, [&] { return received.Count(received.messages) == 1; }));
}

}  // namespace
