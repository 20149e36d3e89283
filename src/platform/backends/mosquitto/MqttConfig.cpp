/*
 * Builds the broker settings in layers on one MqttConfig that starts from its struct defaults. The
 * file reader and then the environment reader write into that same object, and each text or TLS
 * setting a layer lacks keeps its earlier value, so the call order decides which source wins.
 */
#include "platform/backends/mosquitto/MqttConfig.h"

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/services/ConfigNumber.h"
#include "platform/services/Log.h"

namespace backends {

namespace fs = std::filesystem;

namespace {

// 0 picks the protocol's own port.
constexpr services::NumberRange PORT_RANGE{0, 65535};

void ReadFile(const fs::path& file, MqttConfig& config) {
    std::ifstream in(file);
    // A file that cannot be opened is no error: the defaults stay and nothing is logged.
    if (!in) return;
    // With exceptions off, a syntax error yields a discarded value, which the object check below
    // also catches.
    auto json = nlohmann::json::parse(in, nullptr, false);
    if (!json.is_object()) {
        services::Log::Error("push.json is not a JSON object; ignored");
        return;
    }
    auto text = [&](const char* key, std::string& out) {
        if (json.contains(key) && json[key].is_string()) out = json[key].get<std::string>();
    };
    text("host", config.host);
    text("caFile", config.caFile);
    text("username", config.username);
    text("password", config.password);
    config.port =
        static_cast<int>(services::ConfigInteger(json, "push.json", "port", PORT_RANGE, config.port));
    if (json.contains("tls") && json["tls"].is_boolean()) config.tls = json["tls"].get<bool>();
    // The error_code overload keeps a failed status call from throwing. Mode 0640 is reported
    // because of its group read bit, 0600 is not; the settings are used either way.
    std::error_code error;
    auto permissions = fs::status(file, error).permissions();
    if (!config.password.empty() && !error &&
        (permissions & (fs::perms::group_read | fs::perms::others_read)) != fs::perms::none)
        services::Log::Error(
            "push.json holds a password and can be read by other users; make it private (0600)");
}

void ReadEnvironment(MqttConfig& config) {
    auto text = [](const char* name, std::string& out) {
        // A variable that is set but empty still counts and clears the file's value.
        if (const char* value = std::getenv(name)) out = value;
    };
    text("RHYMES_PUSH_HOST", config.host);
    text("RHYMES_PUSH_CA_FILE", config.caFile);
    text("RHYMES_PUSH_USERNAME", config.username);
    text("RHYMES_PUSH_PASSWORD", config.password);
    if (const char* port = std::getenv("RHYMES_PUSH_PORT"))
        config.port =
            static_cast<int>(services::ConfigInteger(port, "RHYMES_PUSH_PORT", PORT_RANGE, config.port));
    // Just "1" turns TLS on; "true" turns it off, even when the file enabled it.
    if (const char* tls = std::getenv("RHYMES_PUSH_TLS")) config.tls = std::string(tls) == "1";
}

}  // namespace

MqttConfig LoadMqttConfig(const fs::path& configFolder) {
    MqttConfig config;
    ReadFile(configFolder / "push.json", config);
    ReadEnvironment(config);
    return config;
}

}  // namespace backends
