// Settings of the local analytics service, read from "analytics.json" in the config
// folder. Every field is optional; a missing or unreadable file gives the defaults, and
// so does a number out of its range (with a log line).
//
//   { "collection": false,                        // a parent switched collection off
//     "collectorUrl": "https://collector.example/v1/events",
//     "format": "jsonl",                          // or "otlp": OTLP/HTTP JSON logs
//     "maxFileBytes": 1048576, "keepFiles": 3,
//     "batchSize": 50, "maxQueuedLines": 5000, "flushSeconds": 30 }
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace backends {

// How the collector wants its posts: our JSON lines, or an OpenTelemetry collector's
// OTLP/HTTP JSON logs (see OtlpLogs.h).
enum class CollectorFormat { JsonLines, Otlp };

// The longest flush interval the file may set; also the longest wait a collector's
// Retry-After can ask for.
inline constexpr std::chrono::seconds MAX_FLUSH_INTERVAL{24 * 3600};

struct AnalyticsConfig {
    // False keeps collection off whatever the app asks for.
    bool collectionAllowed = true;
    // The state folder: nothing between it and `folder` is reached through a link.
    std::filesystem::path root;
    // Where the event log lives: events.jsonl, its rotated copies and the collector outbox.
    std::filesystem::path folder;
    std::uintmax_t maxFileBytes = 1024 * 1024;
    // The live file plus this many minus one rotated copies.
    int keepFiles = 3;
    // Empty: nothing is forwarded. Only http and https are used.
    std::string collectorUrl;
    CollectorFormat format = CollectorFormat::JsonLines;
    std::size_t batchSize = 50;
    std::size_t maxQueuedLines = 5000;
    std::chrono::milliseconds flushInterval{30000};
    // Who sends, for OTLP resources; set by the app, not read from the file.
    std::string serviceName;
    std::string serviceVersion;
};

// Defaults with root = stateFolder and folder = stateFolder / "analytics", overridden by configFolder /
// "analytics.json".
AnalyticsConfig LoadAnalyticsConfig(const std::filesystem::path& configFolder,
                                    const std::filesystem::path& stateFolder);

}  // namespace backends
