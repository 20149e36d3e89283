/*
 * Builds the analytics settings by starting from the defaults and overriding them one key at a
 * time from the JSON file. A key that is absent or of the wrong type leaves its default standing,
 * so one bad entry does not cost the others. A file that cannot be opened gives the defaults
 * without a log line.
 */
#include "platform/backends/analytics/AnalyticsConfig.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/services/ConfigNumber.h"
#include "platform/services/Log.h"

namespace backends {

AnalyticsConfig LoadAnalyticsConfig(const std::filesystem::path& configFolder,
                                    const std::filesystem::path& stateFolder) {
    AnalyticsConfig config;
    config.root = stateFolder;
    config.folder = stateFolder / "analytics";
    std::ifstream in(configFolder / "analytics.json");
    if (!in) return config;
    // With exceptions off, a syntax error gives a discarded value, which is_object() refuses
    // below.
    auto json = nlohmann::json::parse(in, nullptr, false);
    if (!json.is_object()) {
        services::Log::Error("analytics.json is not a JSON object; using the defaults");
        return config;
    }
    auto boolean = [&](const char* key, bool& out) {
        if (json.contains(key) && json[key].is_boolean()) out = json[key].get<bool>();
    };
    // The current value of `out` is passed as the fallback, so the defaults are written only in
    // AnalyticsConfig.
    auto count = [&](const char* key, auto& out, services::NumberRange range) {
        out = static_cast<std::decay_t<decltype(out)>>(
            services::ConfigInteger(json, "analytics.json", key, range, static_cast<long long>(out)));
    };
    boolean("collection", config.collectionAllowed);
    if (json.contains("collectorUrl") && json["collectorUrl"].is_string())
        config.collectorUrl = json["collectorUrl"].get<std::string>();
    if (json.contains("format")) {
        // A value that is not a string equals neither name, so it is logged and JsonLines stays.
        if (json["format"] == "otlp") {
            config.format = CollectorFormat::Otlp;
        } else if (json["format"] != "jsonl") {
            services::Log::Error("analytics.json \"format\" is neither \"jsonl\" nor \"otlp\"; using jsonl");
        }
    }
    // Each bound is what one rotation, one post or one rewrite of the outbox can bear
    // without stalling the thread that does it.
    count("maxFileBytes", config.maxFileBytes, {1024, 1LL << 30});
    count("keepFiles", config.keepFiles, {1, 100});
    count("batchSize", config.batchSize, {1, 1000});
    count("maxQueuedLines", config.maxQueuedLines, {1, 100000});
    // The file speaks in seconds, the field in milliseconds: the default 30000 becomes 30 for the
    // range check and is converted back below.
    long long seconds = config.flushInterval.count() / 1000;
    count("flushSeconds", seconds, {1, MAX_FLUSH_INTERVAL.count()});
    config.flushInterval = std::chrono::seconds(seconds);
    return config;
}

}  // namespace backends
