// push.json, and the port as the environment gives it: a port that comes out is one a
// connection can use, and a port in range is taken as written.
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "FuzzSupport.h"
#include "platform/backends/mosquitto/MqttConfig.h"
#include "platform/services/ConfigNumber.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    // Cleared once before the first input, so that a variable set in the shell that starts the
    // fuzzer cannot stand in for what the input bytes say.
    for (const char* name : {"RHYMES_PUSH_HOST", "RHYMES_PUSH_PORT", "RHYMES_PUSH_TLS", "RHYMES_PUSH_CA_FILE",
                             "RHYMES_PUSH_USERNAME", "RHYMES_PUSH_PASSWORD"})
        unsetenv(name);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::filesystem::path folder = fuzz::FreshFolder("push");
    fuzz::WriteFile(folder / "push.json", data, size);
    // Owner-only mode, whatever the umask left on the new file, so that each input is loaded under
    // the same permissions.
    chmod((folder / "push.json").c_str(), 0600);
    const backends::MqttConfig config = backends::LoadMqttConfig(folder);

    FUZZ_CHECK(config.port >= 0 && config.port <= 65535, "a port read lies in 0..65535");
    // config.port may be 0 but the port used may not, so EffectivePort has to put a real port in
    // place of a 0.
    FUZZ_CHECK(config.EffectivePort() >= 1 && config.EffectivePort() <= 65535,
               "the port used is a real port");
    // With exceptions off, malformed text gives a discarded value; is_object is false for it, so
    // both comparisons with the file are skipped.
    const nlohmann::json file = nlohmann::json::parse(text, nullptr, false);
    if (file.is_object() && file.contains("port") && file["port"].is_number_integer() &&
        !file["port"].is_number_unsigned() && file["port"].get<int64_t>() >= 0 &&
        file["port"].get<int64_t>() <= 65535)
        FUZZ_CHECK(config.port == file["port"].get<int64_t>(), "a port in range is taken as written");
    if (file.is_object() && file.contains("host") && file["host"].is_string())
        FUZZ_CHECK(config.host == file["host"].get<std::string>(), "the host is taken as written");

    // The same text as RHYMES_PUSH_PORT would give it.
    const long long port = services::ConfigInteger(text, "RHYMES_PUSH_PORT", {0, 65535}, 1883);
    FUZZ_CHECK(port >= 0 && port <= 65535, "a port from the environment lies in 0..65535");
    // At most five digits keep std::stoll from throwing, as the largest value is 99999. So 00080
    // must come out as 80, while 70000 passes the digit test but is held only to the range check
    // above.
    const bool digits =
        !text.empty() && text.size() <= 5 && text.find_first_not_of("0123456789") == std::string::npos;
    if (digits && std::stoll(text) <= 65535)
        FUZZ_CHECK(port == std::stoll(text), "a port in range is taken as written");
    return 0;
}
