// analytics.json: every number that comes out lies in the range its use can bear, a
// number in range is taken as written, and collection stays off when the file says so.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "FuzzSupport.h"
#include "platform/backends/analytics/AnalyticsConfig.h"

namespace {

// A member the reader must have taken as written: an integer within [low, high].
void CheckTaken(const nlohmann::json& file, const char* key, long long low, long long high, long long read) {
    FUZZ_CHECK(read >= low && read <= high, "a number read lies in its range");
    if (!file.is_object() || !file.contains(key) || !file[key].is_number_integer()) return;
    const bool inRange = file[key].is_number_unsigned()
                             ? file[key].get<uint64_t>() <= static_cast<uint64_t>(high)
                             : file[key].get<int64_t>() >= low && file[key].get<int64_t>() <= high;
    if (inRange && file[key].get<int64_t>() >= low)
        FUZZ_CHECK(read == file[key].get<long long>(), "a number in range is taken as written");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path folder = fuzz::FreshFolder("analytics");
    fuzz::WriteFile(folder / "analytics.json", data, size);
    const backends::AnalyticsConfig config = backends::LoadAnalyticsConfig(folder, folder);

    const nlohmann::json file =
        nlohmann::json::parse(std::string(reinterpret_cast<const char*>(data), size), nullptr, false);
    CheckTaken(file, "maxFileBytes", 1024, 1LL << 30, static_cast<long long>(config.maxFileBytes));
    CheckTaken(file, "keepFiles", 1, 100, config.keepFiles);
    CheckTaken(file, "batchSize", 1, 1000, static_cast<long long>(config.batchSize));
    CheckTaken(file, "maxQueuedLines", 1, 100000, static_cast<long long>(config.maxQueuedLines));
    FUZZ_CHECK(config.flushInterval.count() % 1000 == 0, "the flush interval is whole seconds");
    CheckTaken(file, "flushSeconds", 1, 24 * 3600, config.flushInterval.count() / 1000);
    if (file.is_object() && file.contains("collection") && file["collection"] == false)
        FUZZ_CHECK(!config.collectionAllowed, "collection switched off stays off");
    FUZZ_CHECK(config.folder == folder / "analytics", "the event log stays in the state folder");
    return 0;
}
