// What the Grown-ups tab reads when it opens: the watch summary (minutes of the last seven
// days, the most-watched videos) from a real play history file, with no plays, and with
// 100,000 plays spread over the last 400 days or all within the last seven.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>

#include "history/WatchSummary.h"
#include "platform/backends/sqlite/SqlitePlayHistory.h"

namespace {

namespace fs = std::filesystem;

struct Folder {
    fs::path path;
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "rhymes-bench-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~Folder() { fs::remove_all(path); }
};

// Writes `count` plays of 40 videos in one transaction, starting within `days` before `now`.
void WritePlays(const fs::path& folder, int count, int days, int64_t now) {
    backends::SqlitePlayHistory::Open(folder);  // makes the file and its table
    sqlite3* db = nullptr;
    sqlite3_open((folder / backends::SqlitePlayHistory::FILE_NAME).c_str(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO plays(video, start, seconds) VALUES(?1, ?2, 60)", -1, &insert,
                       nullptr);
    for (int i = 0; i < count; ++i) {
        const std::string video = "video" + std::to_string(i % 40);
        sqlite3_bind_text(insert, 1, video.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert, 2, now - (int64_t(i) * 7919) % (int64_t(days) * 86400));
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

void BM_SummaryOfPlays(benchmark::State& state) {
    Folder folder;
    const auto now = std::chrono::system_clock::now();
    const int64_t seconds = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    if (state.range(0) > 0) WritePlays(folder.path, int(state.range(0)), int(state.range(1)), seconds);
    auto history = backends::SqlitePlayHistory::Open(folder.path);
    std::set<std::string> catalogue;
    for (int i = 0; i < 8; ++i) catalogue.insert("video" + std::to_string(i));
    for (auto _ : state) benchmark::DoNotOptimize(history::Summarize(*history, catalogue, now));
}
BENCHMARK(BM_SummaryOfPlays)
    ->ArgNames({"plays", "days"})
    ->Args({0, 7})
    ->Args({100000, 400})
    ->Args({100000, 7})
    ->Unit(benchmark::kMillisecond);

}  // namespace
