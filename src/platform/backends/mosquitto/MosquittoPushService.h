// Push messaging over MQTT with libmosquitto.
//
// A network thread of our own connects to the configured broker, reconnects by itself
// with a growing delay (1 s up to the configured maximum) whenever the connection is
// lost or cannot be made, and subscribes every requested topic again after each
// connect. Name resolution and connecting happen on that thread, so no call here waits
// for the network. Payloads are decoded on the network thread; refused ones are logged
// and dropped. Decoded messages, the registration token (our client id, announced
// after the first connect) and dependency-check results wait in a queue that Poll()
// drains on the main thread. Destruction wakes the thread and waits only for it to leave
// (or for a name lookup or connect still under way).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/backends/mosquitto/MqttConfig.h"
#include "platform/services/PushMessaging.h"

struct mosquitto;
struct mosquitto_message;

namespace backends {

class MosquittoPushService : public services::IPushService {
public:
    explicit MosquittoPushService(MqttConfig config);
    ~MosquittoPushService() override;
    MosquittoPushService(const MosquittoPushService&) = delete;
    MosquittoPushService& operator=(const MosquittoPushService&) = delete;

    void SubscribeAsync(const std::string& topic, Completion done) override;
    // Available when a broker is configured and the client was set up; missing
    // without a broker; invalid when the configuration could not be applied.
    void CheckDependencies(DependencyCompletion done) override;
    void AddMessageHandler(MessageHandler handler) override;
    void AddTokenHandler(TokenHandler handler) override;
    void Poll() override;

private:
    bool SetUp();
    void Run();
    void SubscribePending();
    void PostToMain(std::function<void()> work);
    void FailPendingSubscriptions(const std::string& code, const std::string& text);

    static void OnConnect(mosquitto*, void* self, int result);
    static void OnDisconnect(mosquitto*, void* self, int result);
    static void OnSubscribe(mosquitto*, void* self, int mid, int count, const int* granted);
    static void OnMessage(mosquitto*, void* self, const mosquitto_message* message);

    const MqttConfig _config;
    const std::string _clientId;
    mosquitto* _client = nullptr;
    services::DependencyStatus _status = services::DependencyStatus::UnavailableOther;

    // Network-thread state, shared with the main thread under _mutex.
    std::mutex _mutex;
    std::condition_variable _wake;
    bool _stopping = false;
    std::set<std::string> _topics;
    std::set<std::string> _unsubscribed;  // topics to subscribe on the current connection
    std::map<std::string, std::vector<Completion>> _waitingForTopic;
    std::map<int, std::string> _subscribeIds;
    bool _tokenAnnounced = false;
    std::chrono::seconds _retryDelay{1};  // network thread only
    std::atomic<bool> _connected{false};
    std::thread _thread;

    // Work for the main thread.
    std::mutex _queueMutex;
    std::deque<std::function<void()>> _mainQueue;

    // Main thread only.
    std::vector<MessageHandler> _messageHandlers;
    std::vector<TokenHandler> _tokenHandlers;
};

}  // namespace backends
