/*
 * Runs an MQTT client on its own thread and hands messages and tokens to the main thread as queued
 * closures. Run connects and drives the libmosquitto loop, from which the static callbacks fire,
 * and after a successful turn sends the subscriptions that OnConnect or SubscribeAsync marked as
 * wanted. _mutex guards the topics, the waiting completions and the stop flag, while _queueMutex
 * guards only the queue that Poll empties. Completions of a subscription are called straight from
 * the network thread, with no lock held.
 */
#include "platform/backends/mosquitto/MosquittoPushService.h"

#include <mosquitto.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string_view>

#include "platform/backends/mosquitto/PushMessageDecoder.h"
#include "platform/services/Log.h"

namespace backends {

namespace {

using services::DependencyStatus;
using services::PushError;
using services::PushTaskResult;

// Shared by all instances, because the library is initialised once per process, not once per
// client.
std::once_flag libraryReady;

// Messages beyond this wait nowhere: a flood while the frame loop stalls is dropped.
constexpr std::size_t kMaxQueuedMessages = 256;
// Also bounds how long a topic requested while connected waits to be sent, since SubscribeAsync
// does not wake the loop.
constexpr int kLoopTimeoutMs = 100;

// Makes 23 characters, "rhymes-" and 16 hex digits, anew for each service object, so the token
// handed to the handlers differs from one run to the next.
std::string NewClientId() {
    std::random_device random;
    char id[40];
    std::snprintf(id, sizeof id, "rhymes-%08x%08x", random(), random());
    return id;
}

// The numbers are the MQTT 3.1.1 connect return codes. The names go to the log and, as the error
// code, to callers waiting for a subscription.
const char* ConnackName(int result) {
    switch (result) {
        case 1:
            return "UnacceptableProtocolVersion";
        case 2:
            return "IdentifierRejected";
        case 3:
            return "ServerUnavailable";
        case 4:
            return "BadUsernameOrPassword";
        case 5:
            return "NotAuthorized";
        default:
            return "ConnectionRefused";
    }
}

// FNV-1a over the payload, as 16 hex digits: the same message gives the same identity.
std::string PayloadIdentity(std::string_view payload) {
    std::uint64_t hash = 14695981039346656037ull;
    // Reading the bytes as unsigned matters: a sign-extended byte above 0x7F would flip the upper
    // bits of the hash as well.
    for (unsigned char c : payload) hash = (hash ^ c) * 1099511628211ull;
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

PushTaskResult Fault(std::string code, std::string text) {
    PushTaskResult result;
    result.outcome = PushTaskResult::Outcome::Faulted;
    result.errors.push_back(PushError{std::move(code), std::move(text)});
    return result;
}

}  // namespace

MosquittoPushService::MosquittoPushService(MqttConfig config)
    : _config(std::move(config)), _clientId(NewClientId()) {
    if (!_config.configured()) {
        _status = DependencyStatus::UnavailableMissing;
        services::Log::Info("push messaging off: no broker configured");
        return;
    }
    // After a failure _client is null again, which is how SubscribeAsync knows to answer that the
    // service is unavailable.
    if (!SetUp()) {
        _status = DependencyStatus::UnavailableInvalid;
        if (_client) mosquitto_destroy(_client);
        _client = nullptr;
        return;
    }
    _status = DependencyStatus::Available;
    // Started last, since Run uses the client and the callbacks that SetUp prepared.
    _thread = std::thread([this] { Run(); });
}

MosquittoPushService::~MosquittoPushService() {
    if (_thread.joinable()) {
        {
            // Setting the flag under the lock keeps Run from testing it, missing the notification
            // and then sleeping through the whole retry delay.
            std::lock_guard lock(_mutex);
            _stopping = true;
        }
        _wake.notify_all();
        // Wakes the network loop from its wait on the socket, so that the thread ends now
        // rather than when the wait times out.
        mosquitto_disconnect(_client);
        _thread.join();
    }
    // The client may be destroyed only now, when the joined thread can no longer be inside its
    // loop.
    if (_client) {
        mosquitto_disconnect(_client);
        mosquitto_destroy(_client);
    }
}

bool MosquittoPushService::SetUp() {
    std::call_once(libraryReady, [] { mosquitto_lib_init(); });
    int port = _config.EffectivePort();
    if (port < 1 || port > 65535) {
        services::Log::Error("push messaging off: the broker port is not valid");
        return false;
    }
    // The true asks for a clean session, so the broker keeps no subscriptions between connections
    // and OnConnect has to request them all again. The last argument comes back as self in the
    // callbacks.
    _client = mosquitto_new(_clientId.c_str(), true, this);
    if (!_client) {
        services::Log::Error("push messaging off: the MQTT client could not be created");
        return false;
    }
    // The loop runs on our thread while the destructor asks it to stop from another: in
    // threaded mode such a request wakes the loop instead of writing to the socket itself.
    mosquitto_threaded_set(_client, true);
    mosquitto_int_option(_client, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    if (!_config.username.empty() &&
        mosquitto_username_pw_set(_client, _config.username.c_str(),
                                  _config.password.empty() ? nullptr : _config.password.c_str()) !=
            MOSQ_ERR_SUCCESS) {
        services::Log::Error("push messaging off: the broker credentials could not be applied");
        return false;
    }
    if (_config.tls) {
        const char* caFile = _config.caFile.empty() ? nullptr : _config.caFile.c_str();
        // Exactly one of the two is passed: a configured file replaces the system folder rather
        // than adding to it.
        const char* caPath = caFile ? nullptr : "/etc/ssl/certs";
        if (mosquitto_tls_set(_client, caFile, caPath, nullptr, nullptr, nullptr) != MOSQ_ERR_SUCCESS ||
            mosquitto_tls_opts_set(_client, 1, nullptr, nullptr) != MOSQ_ERR_SUCCESS) {
            services::Log::Error(
                "push messaging off: TLS could not be set up (certificate authority unreadable?)");
            return false;
        }
    }
    mosquitto_connect_callback_set(_client, &MosquittoPushService::OnConnect);
    mosquitto_disconnect_callback_set(_client, &MosquittoPushService::OnDisconnect);
    mosquitto_subscribe_callback_set(_client, &MosquittoPushService::OnSubscribe);
    mosquitto_message_callback_set(_client, &MosquittoPushService::OnMessage);
    return true;
}

void MosquittoPushService::Run() {
    // The floor of one second keeps a configured 0 from turning the retry loop into a busy one.
    const auto longest = std::chrono::seconds(std::max(1, _config.reconnectDelayMaxSeconds));
    // One pass is one connection attempt with its whole life. The inner loop runs until
    // libmosquitto reports an error, be it a refusal, a lost connection or a disconnect, and then
    // the thread waits before trying again.
    for (;;) {
        int result = mosquitto_connect_async(_client, _config.host.c_str(), _config.EffectivePort(),
                                             _config.keepAliveSeconds);
        while (result == MOSQ_ERR_SUCCESS) {
            {
                std::lock_guard lock(_mutex);
                if (_stopping) return;
            }
            result = mosquitto_loop(_client, kLoopTimeoutMs, 1);
            if (result == MOSQ_ERR_SUCCESS) SubscribePending();
        }
        _connected = false;
        std::unique_lock lock(_mutex);
        // The wait returns true only when stopping; a plain timeout goes on to the next attempt.
        if (_wake.wait_for(lock, _retryDelay, [this] { return _stopping; })) return;
        // With a maximum of 30 the waits are 1, 2, 4, 8, 16, 30 and then 30 seconds, until
        // OnConnect sets the delay back to 1.
        _retryDelay = std::min(_retryDelay * 2, longest);
    }
}

void MosquittoPushService::SubscribePending() {
    std::set<std::string> topics;
    {
        std::lock_guard lock(_mutex);
        if (!_connected || _unsubscribed.empty()) return;
        // Taking the whole set lets the network calls below run without the lock, so
        // SubscribeAsync on the main thread is not held up by them.
        topics.swap(_unsubscribed);
    }
    for (const auto& topic : topics) {
        int id = 0;
        // Asks for QoS 1. A topic whose request fails here is still in _topics, so the next
        // successful connect queues it again.
        if (mosquitto_subscribe(_client, &id, topic.c_str(), 1) == MOSQ_ERR_SUCCESS) {
            std::lock_guard lock(_mutex);
            // Recording the id after sending is early enough: the answer is handled inside
            // mosquitto_loop, which runs on this same thread.
            _subscribeIds[id] = topic;
        }
    }
}

void MosquittoPushService::FailPendingSubscriptions(const std::string& code, const std::string& text) {
    std::map<std::string, std::vector<Completion>> waiting;
    {
        std::lock_guard lock(_mutex);
        // The completions are taken out under the lock and called after it, because one that calls
        // SubscribeAsync would otherwise lock _mutex twice. Their topics stay in _topics, so a
        // later connection still subscribes them.
        waiting.swap(_waitingForTopic);
    }
    for (auto& [topic, completions] : waiting)
        for (auto& done : completions) done(Fault(code, text));
}

void MosquittoPushService::OnConnect(mosquitto*, void* self, int result) {
    auto* service = static_cast<MosquittoPushService*>(self);
    if (result != 0) {
        services::Log::Error(std::string("push broker refused the connection: ") + ConnackName(result));
        service->FailPendingSubscriptions(ConnackName(result), "the broker refused the connection");
        return;
    }
    services::Log::Info("push broker connected");
    service->_retryDelay = std::chrono::seconds(1);
    bool announce = false;
    {
        std::lock_guard lock(service->_mutex);
        service->_connected = true;
        // Copies every topic requested so far, including those asked for before there was a
        // connection.
        service->_unsubscribed = service->_topics;
        // exchange returns the old value, so only the first successful connect announces the token
        // and reconnects stay silent.
        announce = !std::exchange(service->_tokenAnnounced, true);
    }
    if (announce) {
        service->PostToMain([service, token = service->_clientId] {
            // Iterating over a copy lets a handler register another one without invalidating the
            // loop.
            auto handlers = service->_tokenHandlers;
            for (auto& handler : handlers) handler(service, token);
        });
    }
}

void MosquittoPushService::OnDisconnect(mosquitto*, void* self, int result) {
    static_cast<MosquittoPushService*>(self)->_connected = false;
    if (result != 0) services::Log::Info("push broker connection lost; reconnecting");
}

void MosquittoPushService::OnSubscribe(mosquitto*, void* self, int id, int count, const int* granted) {
    auto* service = static_cast<MosquittoPushService*>(self);
    std::vector<Completion> completions;
    {
        std::lock_guard lock(service->_mutex);
        auto topic = service->_subscribeIds.find(id);
        // An id with no record has no topic to settle, so the answer is ignored.
        if (topic == service->_subscribeIds.end()) return;
        auto waiting = service->_waitingForTopic.find(topic->second);
        if (waiting != service->_waitingForTopic.end()) {
            // One answer settles all callers waiting for the topic, and erasing the entry keeps
            // them from being called again.
            completions = std::move(waiting->second);
            service->_waitingForTopic.erase(waiting);
        }
        service->_subscribeIds.erase(topic);
    }
    // Each request carries one topic, so the first entry decides. 0 to 2 are granted QoS levels; a
    // refusal comes as 128.
    bool granted0 = count > 0 && granted[0] >= 0 && granted[0] <= 2;
    PushTaskResult result =
        granted0 ? PushTaskResult{} : Fault("SubscriptionRefused", "the broker refused the topic");
    for (auto& done : completions) done(result);
}

void MosquittoPushService::OnMessage(mosquitto*, void* self, const mosquitto_message* message) {
    auto* service = static_cast<MosquittoPushService*>(self);
    if (message->payloadlen < 0 || static_cast<std::size_t>(message->payloadlen) > MAX_PAYLOAD_BYTES) {
        services::Log::Error("push message dropped: payload larger than " +
                             std::to_string(MAX_PAYLOAD_BYTES) + " bytes");
        return;
    }
    const std::string_view payload(static_cast<const char*>(message->payload),
                                   static_cast<std::size_t>(message->payloadlen));
    auto decoded = DecodePushMessage(payload);
    if (!decoded) {
        services::Log::Error("push message dropped: " + decoded.error().message);
        return;
    }
    auto& pushMessage = *decoded;
    // Hashed from the raw payload rather than the decoded fields, so any difference in the bytes
    // gives a different input.
    pushMessage.identity = PayloadIdentity(payload);
    pushMessage.retained = message->retain;
    std::lock_guard lock(service->_queueMutex);
    // The limit counts everything queued but turns away only messages; PostToMain adds tokens and
    // results regardless.
    if (service->_mainQueue.size() >= kMaxQueuedMessages) {
        services::Log::Error("push message dropped: too many waiting for the main thread");
        return;
    }
    service->_mainQueue.push_back([service, decoded = *std::move(decoded)] {
        auto handlers = service->_messageHandlers;
        for (auto& handler : handlers) handler(service, decoded);
    });
}

void MosquittoPushService::PostToMain(std::function<void()> work) {
    std::lock_guard lock(_queueMutex);
    _mainQueue.push_back(std::move(work));
}

void MosquittoPushService::SubscribeAsync(const std::string& topic, Completion done) {
    if (!_client) {
        // The fault goes through the queue, so done runs from Poll and not inside this call.
        if (done) PostToMain([done] { done(Fault("ServiceUnavailable", "push messaging is not set up")); });
        return;
    }
    std::lock_guard lock(_mutex);
    // A repeated topic is stored once, yet each caller's completion is kept. While disconnected,
    // adding it here is enough, because OnConnect copies the whole set.
    _topics.insert(topic);
    if (done) _waitingForTopic[topic].push_back(std::move(done));
    if (_connected) _unsubscribed.insert(topic);
}

void MosquittoPushService::CheckDependencies(DependencyCompletion done) {
    if (!done) return;
    // _status is not changed after the constructor, so it can be read without a lock.
    PostToMain([done, status = _status] { done(PushTaskResult{}, status); });
}

void MosquittoPushService::AddMessageHandler(MessageHandler handler) {
    if (handler) _messageHandlers.push_back(std::move(handler));
}

void MosquittoPushService::AddTokenHandler(TokenHandler handler) {
    if (handler) _tokenHandlers.push_back(std::move(handler));
}

void MosquittoPushService::Poll() {
    std::unique_lock lock(_queueMutex);
    // Even an empty deque allocates its storage, and most frames bring nothing.
    if (_mainQueue.empty()) return;
    std::deque<std::function<void()>> work;
    // Taking the queue and unlocking before the work runs lets the network thread go on posting,
    // and lets an item post more without a deadlock; what is added meanwhile waits for the next
    // Poll.
    work.swap(_mainQueue);
    lock.unlock();
    for (auto& item : work) item();
}

}  // namespace backends
