// The preference store on a real SQLite file: a write (committed at once), a read (from
// memory), a save (a WAL checkpoint), and opening a store of 200 keys, as at start.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/backends/sqlite/SqlitePreferenceStore.h"

namespace {

namespace fs = std::filesystem;

// Times the store's calls, with each benchmark working in a fresh temporary folder that is deleted
// on exit. The folder is declared before the store, so the store is destroyed before its files are
// removed. Opening or filling a store as mere preparation happens outside the timed loop.
struct Folder {
    fs::path path;
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "rhymes-bench-XXXXXX").string();
        // mkdtemp writes the generated name over the X's in place, so it needs a writable string
        // of its own.
        path = mkdtemp(pattern.data());
    }
    ~Folder() { fs::remove_all(path); }
};

void BM_SetInt(benchmark::State& state) {
    Folder folder;
    auto store = backends::SqlitePreferenceStore::Open(folder.path).value();
    int i = 0;
    // Counting up gives each write a value different from the one before.
    for (auto _ : state) store->SetInt("video_count", ++i);
}
BENCHMARK(BM_SetInt);

void BM_GetInt(benchmark::State& state) {
    Folder folder;
    auto store = backends::SqlitePreferenceStore::Open(folder.path).value();
    store->SetInt("bgmusic", 1);
    for (auto _ : state) benchmark::DoNotOptimize(store->GetInt("bgmusic"));
}
BENCHMARK(BM_GetInt);

void BM_SetIntThenSave(benchmark::State& state) {
    Folder folder;
    auto store = backends::SqlitePreferenceStore::Open(folder.path).value();
    int i = 0;
    for (auto _ : state) {
        store->SetInt("SessionCounter", ++i);
        store->Save();
    }
}
BENCHMARK(BM_SetIntThenSave);

void BM_OpenWith200Keys(benchmark::State& state) {
    Folder folder;
    {
        // This store ends with the inner scope, before the timed loop opens the folder again.
        auto store = backends::SqlitePreferenceStore::Open(folder.path).value();
        for (int i = 0; i < 200; ++i)
            store->SetString("key" + std::to_string(i), "value " + std::to_string(i));
    }
    for (auto _ : state) benchmark::DoNotOptimize(backends::SqlitePreferenceStore::Open(folder.path).value());
}
BENCHMARK(BM_OpenWith200Keys);

}  // namespace
