#include "platform/backends/analytics/AnalyticsConfig.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/services/Log.h"

namespace backends {

AnalyticsConfig LoadAnalyticsConfig(const std::filesystem::path& configFolder,
                                    const std::filesystem::path& stateFolder) {
    AnalyticsConfig config;
    config.folder = stateFolder / "analytics";
    std::ifstream in(configFolder / "analytics.json");
    if (!in) return config;
    auto json = nlohmann::json::parse(in, nullptr, false);
    if (!json.is_object()) {
        services::Log::Error("analytics.json is not a JSON object; using the defaults");
        return config;
    }
    auto boolean = [&](const char* key, bool& out) {
        if (json.contains(key) && json[key].is_boolean()) out = json[key].get<bool>();
    };
    auto count = [&](const char* key, auto& out, long long minimum) {
        if (json.contains(key) && json[key].is_number_integer())
            out = static_cast<std::decay_t<decltype(out)>>(std::max(minimum, json[key].get<long long>()));
    };
    boolean("collection", config.collectionAllowed);
    if (json.contains("collectorUrl") && json["collectorUrl"].is_string())
        config.collectorUrl = json["collectorUrl"].get<std::string>();
    count("maxFileBytes", config.maxFileBytes, 1024);
    count("keepFiles", config.keepFiles, 1);
    count("batchSize", config.batchSize, 1);
    count("maxQueuedLines", config.maxQueuedLines, 1);
    long long seconds = config.flushInterval.count() / 1000;
    count("flushSeconds", seconds, 1);
    config.flushInterval = std::chrono::seconds(seconds);
    return config;
}

}  // namespace backends
