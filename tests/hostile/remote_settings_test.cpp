// The remote settings document over every JSON parsing case, read the three ways a run
// meets it: as the configured document, as the copy kept from an earlier run, and as the
// value of each key the app looks up. Only a JSON object replaces the values in force; a
// value of another type than its lookup gives that lookup's default.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <limits>

#include "hostile/Corpus.h"
#include "platform/backends/remote/JsonRemoteSettings.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using backends::JsonRemoteSettings;

// The keys the app reads, with the defaults it passes and the values kept from a run
// before this one.
constexpr const char* PROMO_VERSION = "promo_version";
constexpr const char* AUTO_DOWNLOAD = "is_auto_download_allowed";
constexpr const char* CDN_PATH = "cdn_path_key";
constexpr const char* REVIEW_PERIOD = "NATIVE_REVIEW_PERIOD";
constexpr float DEFAULT_VERSION = 1.0f;
constexpr bool DEFAULT_AUTO_DOWNLOAD = false;
const std::string DEFAULT_CDN = "https://cdn.default/";
constexpr int DEFAULT_PERIOD = 3;

const nlohmann::json KEPT = {
    {PROMO_VERSION, 2.5}, {AUTO_DOWNLOAD, true}, {CDN_PATH, "https://kept.example/"}, {REVIEW_PERIOD, 9}};

struct Values {
    float version;
    bool autoDownload;
    std::string cdn;
    int period;
    bool operator==(const Values&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Values& v) {
    return out << "{" << v.version << ", " << v.autoDownload << ", " << v.cdn << ", " << v.period << "}";
}

const Values DEFAULTS{DEFAULT_VERSION, DEFAULT_AUTO_DOWNLOAD, DEFAULT_CDN, DEFAULT_PERIOD};
const Values KEPT_VALUES{2.5f, true, "https://kept.example/", 9};

Values Read(JsonRemoteSettings& remote) {
    return {remote.GetFloat(PROMO_VERSION, DEFAULT_VERSION),
            remote.GetBool(AUTO_DOWNLOAD, DEFAULT_AUTO_DOWNLOAD), remote.GetString(CDN_PATH, DEFAULT_CDN),
            remote.GetInt(REVIEW_PERIOD, DEFAULT_PERIOD)};
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A run configured with `source` over a data folder that kept KEPT, then the next run
// with no source configured.
std::pair<Values, Values> ThisRunAndTheNext(const std::string& source) {
    support::TempFolder folder;
    WriteFile(folder.path() / JsonRemoteSettings::CACHE_FILE_NAME, KEPT.dump());
    JsonRemoteSettings thisRun(nullptr, source, folder.path());
    JsonRemoteSettings nextRun(nullptr, "", folder.path());
    return {Read(thisRun), Read(nextRun)};
}

TEST(HostileRemoteSettings, OnlyAnObjectReplacesTheValuesInForce) {
    for (const auto& [file, text, reference] : hostile::JsonDocuments()) {
        SCOPED_TRACE(file.filename().string());
        for (const char* key : {PROMO_VERSION, AUTO_DOWNLOAD, CDN_PATH, REVIEW_PERIOD})
            ASSERT_FALSE(reference.is_object() && reference.contains(key)) << key;

        // As the configured document: an object applies at once and is kept for the next
        // run, so every key reads its default; anything else leaves the kept values.
        const auto [thisRun, nextRun] = ThisRunAndTheNext(file.string());
        const Values expected = reference.is_object() ? DEFAULTS : KEPT_VALUES;
        EXPECT_EQ(thisRun, expected);
        EXPECT_EQ(nextRun, expected);

        // As the kept copy itself: nothing to read from, so every key reads its default.
        support::TempFolder folder;
        WriteFile(folder.path() / JsonRemoteSettings::CACHE_FILE_NAME, text);
        JsonRemoteSettings kept(nullptr, "", folder.path());
        EXPECT_EQ(Read(kept), DEFAULTS);
    }
}

// Each valid corpus value under every key the app reads: a lookup takes it only when it
// has the lookup's type and fits its range.
TEST(HostileRemoteSettings, AValueOfAnotherTypeGivesTheDefault) {
    for (const auto& [file, bytes, value] : hostile::JsonDocuments()) {
        if (value.is_discarded()) continue;
        SCOPED_TRACE(file.filename().string());
        support::TempFolder folder;
        const fs::path document = folder.path() / "remote.json";
        WriteFile(
            document,
            nlohmann::json{
                {PROMO_VERSION, value}, {AUTO_DOWNLOAD, value}, {CDN_PATH, value}, {REVIEW_PERIOD, value}}
                .dump());
        JsonRemoteSettings remote(nullptr, document.string(), folder.path());

        Values expected = DEFAULTS;
        if (value.is_number() && std::abs(value.get<double>()) <= std::numeric_limits<float>::max())
            expected.version = static_cast<float>(value.get<double>());
        if (value.is_boolean()) expected.autoDownload = value.get<bool>();
        if (value.is_string()) expected.cdn = value.get<std::string>();
        if (value.is_number_integer() && value >= std::numeric_limits<int32_t>::min() &&
            value <= std::numeric_limits<int32_t>::max())
            expected.period = value.get<int32_t>();
        EXPECT_EQ(Read(remote), expected);
    }
}

// A document nested far deeper than any settings file, within the size limit: it must
// neither crash the run that reads it nor the one that reads the kept copy.
TEST(HostileRemoteSettings, DeepNestingLeavesEveryKeyAtItsDefault) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    support::TempFolder folder;
    const fs::path document = folder.path() / "remote.json";
    WriteFile(document, "{\"nested\": " + deep + ", \"" + std::string(REVIEW_PERIOD) + "\": \"7\"}");
    EXPECT_RUNS_TO_THE_END({
        const auto [thisRun, nextRun] = ThisRunAndTheNext(document.string());
        if (thisRun.period != DEFAULT_PERIOD || nextRun.period != DEFAULT_PERIOD) std::exit(1);
    });
}

}  // namespace
