// Downloads URLs into files through the app's HTTP client and file writer, polling the
// requests once per 16 ms frame as the app does. Used by crash tests (killed at random
// points) and by the download benchmark.
//
//   rhymes_fetch [--repeat K] URL PATH [URL PATH ...]
//
// All URLs of a round are requested together; each body is written as soon as it is
// done. Exit status 0 when every download and write of every round succeeded.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/backends/curl/CurlHttpClient.h"
#include "platform/services/AtomicFileWriter.h"

namespace {

struct Job {
    std::string url;
    std::filesystem::path path;
    std::shared_ptr<services::IHttpRequest> request;
};

bool RunRound(services::IHttpClient& client, std::vector<Job>& jobs) {
    for (auto& job : jobs) job.request = client.Get(job.url);
    bool ok = true;
    std::size_t left = jobs.size();
    while (left > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
        for (auto& job : jobs) {
            if (!job.request || !job.request->IsDone()) continue;
            if (job.request->IsNetworkError() || job.request->IsHttpError()) {
                std::fprintf(stderr, "%s: %s\n", job.url.c_str(), job.request->Error().c_str());
                ok = false;
            } else {
                std::error_code ignored;
                std::filesystem::create_directories(job.path.parent_path(), ignored);
                const std::vector<uint8_t> body = job.request->TakeBody();
                const std::string error = AtomicFileWriter::Write(job.path, body);
                if (!error.empty()) {
                    std::fprintf(stderr, "%s\n", error.c_str());
                    ok = false;
                }
            }
            job.request.reset();
            --left;
        }
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    int repeat = 1;
    std::vector<Job> jobs;
    int i = 1;
    if (i + 1 < argc && std::strcmp(argv[i], "--repeat") == 0) {
        repeat = std::stoi(argv[i + 1]);
        i += 2;
    }
    for (; i + 1 < argc; i += 2) jobs.push_back({argv[i], argv[i + 1], nullptr});
    if (jobs.empty() || i != argc) {
        std::fprintf(stderr, "usage: rhymes_fetch [--repeat K] URL PATH [URL PATH ...]\n");
        return 2;
    }
    backends::CurlHttpClient client;
    bool ok = true;
    for (int round = 0; round < repeat; ++round) ok = RunRound(client, jobs) && ok;
    return ok ? 0 : 1;
}
