// Where the push broker is and how to log in: "push.json" in the config folder, then the
// environment (RHYMES_PUSH_HOST, _PORT, _TLS, _CA_FILE, _USERNAME, _PASSWORD), then
// whatever app/ sets from its command line. Nothing is built in; without a host push
// messaging is off. The password is kept in memory only and never logged.
//
//   { "host": "push.example.org", "port": 8883, "tls": true, "caFile": "/etc/ssl/ca.pem",
//     "username": "rhymes", "password": "..." }
#pragma once

#include <filesystem>
#include <string>

namespace backends {

struct MqttConfig {
    std::string host;
    // 0: 1883, or 8883 with TLS.
    int port = 0;
    bool tls = false;
    // Empty: the system's certificate folder.
    std::string caFile;
    std::string username;
    std::string password;
    int keepAliveSeconds = 60;
    int reconnectDelayMaxSeconds = 30;

    bool configured() const { return !host.empty(); }
    int EffectivePort() const { return port != 0 ? port : (tls ? 8883 : 1883); }
};

MqttConfig LoadMqttConfig(const std::filesystem::path& configFolder);

}  // namespace backends
