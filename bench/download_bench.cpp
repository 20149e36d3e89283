// Whole-process download comparison: our downloader (rhymes_fetch --video: the app's HTTP
// client streaming the video to disk, checking, syncing and renaming it in place, polled
// once per 16 ms frame) against `curl -o` followed by `sync` of the file, on the same URL.
// Each iteration runs one child process; reported are throughput, the child's peak
// resident set and, for ours, the longest frame of its polling loop while the download
// runs and lands. Driven by download_bench.sh, which serves the file and sets:
//   RHYMES_BENCH_URL   the file to download
//   RHYMES_BENCH_OUT   where to write it
//   RHYMES_FETCH       the rhymes_fetch program
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

const char* Env(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

// Runs the program to its end with its output into `output`; returns false if it could not
// start or failed.
bool RunChild(const std::vector<std::string>& args, const std::string& output, double& seconds,
              long& peakKb) {
    std::vector<char*> argv;
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    peakKb = usage.ru_maxrss;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Download(benchmark::State& state, bool ours) {
    const char* url = Env("RHYMES_BENCH_URL");
    const char* out = Env("RHYMES_BENCH_OUT");
    const char* fetch = Env("RHYMES_FETCH");
    if (!url || !out || (ours && !fetch)) {
        state.SkipWithError("run through bench/download_bench.sh");
        return;
    }
    // curl leaves the bytes in the page cache; sync makes it pay for the disk as ours does.
    const std::string curlThenSync = "curl -sS -o \"$1\" \"$2\" && sync \"$1\"";
    const std::vector<std::string> args =
        ours ? std::vector<std::string>{fetch, "--video", "--frames", url, out}
             : std::vector<std::string>{"sh", "-c", curlThenSync, "sh", out, url};
    const std::string report = std::string(out) + ".report";
    long peakKb = 0;
    double longestFrameMs = 0;
    std::uintmax_t bytes = 0;
    for (auto _ : state) {
        double seconds = 0;
        if (!RunChild(args, report, seconds, peakKb)) {
            state.SkipWithError("download failed");
            return;
        }
        state.SetIterationTime(seconds);
        bytes = std::filesystem::file_size(out);
        std::filesystem::remove(out);
        std::ifstream in(report);
        std::string word1, word2;
        double ms = 0;
        if (in >> word1 >> word2 >> ms) longestFrameMs = std::max(longestFrameMs, ms);
    }
    std::filesystem::remove(report);
    state.SetBytesProcessed(static_cast<int64_t>(bytes * state.iterations()));
    state.counters["peak_rss_MB"] = static_cast<double>(peakKb) / 1024.0;
    if (ours) state.counters["longest_frame_ms"] = longestFrameMs;
}

void BM_RhymesDownloader(benchmark::State& state) { Download(state, true); }
void BM_CurlCommandLine(benchmark::State& state) { Download(state, false); }

// One download each: download_bench.sh runs the two in alternating rounds.
BENCHMARK(BM_RhymesDownloader)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CurlCommandLine)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
