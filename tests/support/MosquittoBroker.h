// A mosquitto broker of our own on a free loopback port, for tests of push messaging.
// Started by the constructor, stopped by Stop() or the destructor; Start() again
// reuses the port, so clients see a broker restart. Publish() sends one message.
#pragma once

#include <sys/types.h>

#include <string>

#include "support/TempFolder.h"

namespace support {

class MosquittoBroker {
public:
    // With a username, anonymous clients are refused and only that login is allowed.
    explicit MosquittoBroker(std::string username = {}, std::string password = {});
    ~MosquittoBroker();
    MosquittoBroker(const MosquittoBroker&) = delete;
    MosquittoBroker& operator=(const MosquittoBroker&) = delete;

    int port() const { return _port; }
    void Start();
    void Stop();
    // QoS 1, waits for the broker's acknowledgement. False when that did not happen. A
    // retained message is kept by the broker and sent to every later subscriber.
    bool Publish(const std::string& topic, const std::string& payload, bool retain = false);

private:
    TempFolder _folder;
    std::string _username, _password;
    int _port = 0;
    pid_t _pid = -1;
};

}  // namespace support
