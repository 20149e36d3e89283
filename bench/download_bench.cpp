// Whole-process download comparison: our downloader (rhymes_fetch: the app's HTTP client
// polled once per 16 ms frame, then the atomic file write) against `curl -o`, on the same
// URL. Each iteration runs one child process; reported are throughput and the child's peak
// resident set. Driven by download_bench.sh, which serves the file and sets:
//   RHYMES_BENCH_URL   the file to download
//   RHYMES_BENCH_OUT   where to write it
//   RHYMES_FETCH       the rhymes_fetch program
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

const char* Env(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

// Runs the program to its end; returns false if it could not start or failed.
bool RunChild(const std::vector<std::string>& args, double& seconds, long& peakKb) {
    std::vector<char*> argv;
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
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
    const std::vector<std::string> args = ours ? std::vector<std::string>{fetch, url, out}
                                               : std::vector<std::string>{"curl", "-sS", "-o", out, url};
    long peakKb = 0;
    std::uintmax_t bytes = 0;
    for (auto _ : state) {
        double seconds = 0;
        if (!RunChild(args, seconds, peakKb)) {
            state.SkipWithError("download failed");
            return;
        }
        state.SetIterationTime(seconds);
        bytes = std::filesystem::file_size(out);
        std::filesystem::remove(out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes * state.iterations()));
    state.counters["peak_rss_MB"] = static_cast<double>(peakKb) / 1024.0;
}

void BM_RhymesDownloader(benchmark::State& state) { Download(state, true); }
void BM_CurlCommandLine(benchmark::State& state) { Download(state, false); }

BENCHMARK(BM_RhymesDownloader)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CurlCommandLine)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
