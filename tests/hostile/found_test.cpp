// Inputs on which the fuzz targets of fuzz/ found a fault, kept in corpora/found/TARGET
// and read again here by the reader they broke, each in a child process: the reader must
// run to the end and keep the promise that broke. tools/fuzz.sh seeds its targets with
// them too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>

#include "hostile/Corpus.h"
#include "platform/backends/analytics/AnalyticsConfig.h"
#include "platform/backends/mosquitto/MqttConfig.h"
#include "playlist/MediaButtonInfo.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// A found input as the reader's file, and whether the reader kept its promise on it.
struct Reader {
    const char* target;
    const char* fileName;
    std::function<bool(const fs::path& folder)> keepsPromise;
};

TEST(HostileFound, EveryFoundInputRunsToThePromiseItBroke) {
    const Reader readers[] = {
        {"catalogue", "thumbnaildata",
         [](const fs::path& folder) {
             const VideoPlayerData data = ParseVideoPlayerData(hostile::ReadBytes(folder / "thumbnaildata"));
             return std::all_of(data.mediaButtonInfo.begin(), data.mediaButtonInfo.end(),
                                [](const auto& row) {
                                    return row.fileDownloadName.size() + std::string(".webm").size() <= 255;
                                });
         }},
        {"push_config", "push.json",
         [](const fs::path& folder) {
             const int port = backends::LoadMqttConfig(folder).EffectivePort();
             return port >= 1 && port <= 65535;
         }},
        {"analytics_config", "analytics.json",
         [](const fs::path& folder) {
             const backends::AnalyticsConfig config = backends::LoadAnalyticsConfig(folder, folder);
             return config.keepFiles >= 1 && config.keepFiles <= 100 && config.maxFileBytes >= 1024;
         }},
    };
    for (const Reader& reader : readers) {
        const std::vector<fs::path> files =
            hostile::CorpusFiles(std::string("found/") + reader.target, ".json");
        EXPECT_FALSE(files.empty()) << reader.target;
        for (const fs::path& file : files) {
            SCOPED_TRACE(file.filename().string());
            support::TempFolder folder;
            fs::copy_file(file, folder.path() / reader.fileName);
            EXPECT_RUNS_TO_THE_END({
                if (!reader.keepsPromise(folder.path())) {
                    std::fprintf(stderr, "%s broke its promise\n", reader.target);
                    std::exit(1);
                }
            });
        }
    }
}

}  // namespace
