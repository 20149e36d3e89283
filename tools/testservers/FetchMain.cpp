// Downloads URLs into files through the app's HTTP client, which streams each body to a
// temporary beside its file and renames it into place, while this main thread polls the
// requests once per 16 ms frame as the app does. Used by crash tests (killed at random
// points) and by the download benchmark.
//
//   rhymes_fetch [--repeat K] [--video] [--frames] URL PATH [URL PATH ...]
//
// --video fetches as the app fetches a video (size limit, container check); --frames prints
// the longest time between two frames of the polling loop. All URLs of a round are
// requested together. Exit status 0 when every download of every round succeeded.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BuildConfig.h"
#include "files/DownloadService.h"
#include "platform/backends/curl/CurlHttpClient.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Job {
    std::string url;
    std::filesystem::path path;
    std::shared_ptr<services::IHttpRequest> request;
};

struct Settings {
    int repeat = 1;
    bool video = false;
    bool frames = false;
};

services::HttpRequestOptions OptionsFor(const Job& job, const Settings& settings) {
    const std::filesystem::path folder = job.path.parent_path();
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    if (settings.video)
        return DownloadService::VideoRequest(folder, job.path.string(), build_config::MAX_VIDEO_BYTES);
    return {.saveRoot = folder, .saveAs = job.path};
}

bool RunRound(services::IHttpClient& client, std::vector<Job>& jobs, const Settings& settings,
              Clock::duration& longestFrame) {
    for (auto& job : jobs) job.request = client.Get(job.url, OptionsFor(job, settings));
    bool ok = true;
    std::size_t left = jobs.size();
    Clock::time_point lastFrame = Clock::now();
    while (left > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
        const Clock::time_point frame = Clock::now();
        longestFrame = std::max(longestFrame, frame - lastFrame);
        lastFrame = frame;
        for (auto& job : jobs) {
            if (!job.request || !job.request->IsDone()) continue;
            if (job.request->IsNetworkError() || job.request->IsHttpError()) {
                std::fprintf(stderr, "%s: %s\n", job.url.c_str(), job.request->Error().c_str());
                ok = false;
            }
            job.request.reset();
            --left;
        }
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    Settings settings;
    std::vector<Job> jobs;
    int i = 1;
    for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; ++i) {
        if (std::strcmp(argv[i], "--repeat") == 0 && i + 1 < argc)
            settings.repeat = std::stoi(argv[++i]);
        else if (std::strcmp(argv[i], "--video") == 0)
            settings.video = true;
        else if (std::strcmp(argv[i], "--frames") == 0)
            settings.frames = true;
        else
            break;
    }
    for (; i + 1 < argc; i += 2) jobs.push_back({argv[i], argv[i + 1], nullptr});
    if (jobs.empty() || i != argc) {
        std::fprintf(stderr,
                     "usage: rhymes_fetch [--repeat K] [--video] [--frames] URL PATH [URL PATH ...]\n");
        return 2;
    }
    backends::CurlHttpClient client;
    bool ok = true;
    Clock::duration longestFrame{};
    for (int round = 0; round < settings.repeat; ++round)
        ok = RunRound(client, jobs, settings, longestFrame) && ok;
    if (settings.frames)
        std::printf("longest frame %.1f ms\n",
                    std::chrono::duration<double, std::milli>(longestFrame).count());
    return ok ? 0 : 1;
}
