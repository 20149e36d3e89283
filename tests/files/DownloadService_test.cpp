/*
 * Drives the video downloader with a scripted request, whose state changes only when a test sets a
 * field, and then with a real curl client against test servers. Start gives the service a URL and
 * a cache path; the scripted client notes the URL and options and hands out the request it holds,
 * which the service's coroutine follows from frame to frame. What the callbacks bring is gathered
 * in one outcome for the test to compare. Whether a field is set before or after a frame is run
 * therefore decides what the service sees. The curl test also compares the files left on disk.
 */
#include "files/DownloadService.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/backends/curl/CurlHttpClient.h"
#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"
#include "support/LogCapture.h"
#include "support/PlatformFixture.h"
#include "support/ReadWholeFile.h"
#include "support/TestServers.h"

namespace {

// A request that finishes when the test says so, with a progress the test sets.
class ScriptedRequest : public services::IHttpRequest {
public:
    bool IsDone() const override { return done; }
    float DownloadProgress() const override { return progress; }
    bool IsNetworkError() const override { return networkError; }
    bool IsHttpError() const override { return httpError; }
    std::string Error() const override { return error; }
    // Nothing answered a refused request; a saved file that failed came with a 200.
    long ResponseCode() const override { return code >= 0 ? code : networkError ? 0 : httpError ? 404 : 200; }
    // Below zero the code follows from the flags: 0 for a network error, 404 for an HTTP error,
    // otherwise 200. Setting 200 together with networkError makes a request that was answered and
    // failed afterwards.
    long code = -1;
    const std::vector<uint8_t>& Body() const override { return body; }
    // Moves the bytes out, so Body and Text are empty afterwards.
    std::vector<uint8_t> TakeBody() override { return std::move(body); }
    std::string Text() const override { return std::string(body.begin(), body.end()); }
    // Only notes the call. The request does not become done by it, so a test can still finish an
    // aborted request and see that nobody listens.
    void Abort() override { aborted = true; }

    bool done = false;
    float progress = 0;
    bool networkError = false;
    bool httpError = false;
    bool aborted = false;
    std::string error;
    std::vector<uint8_t> body;
};

// Hands out the same request for each Get until a test puts another in next, so two downloads
// started without a change between them would share one. The options kept are those of the latest
// call, while the URLs pile up.
class ScriptedHttp : public services::IHttpClient {
public:
    std::shared_ptr<services::IHttpRequest> Get(const std::string& url) override { return Get(url, {}); }
    std::shared_ptr<services::IHttpRequest> Get(const std::string& url,
                                                const services::HttpRequestOptions& options) override {
        urls.push_back(url);
        // The parameter hides the member of the same name, hence the explicit this.
        this->options = options;
        return next;
    }
    std::shared_ptr<ScriptedRequest> next = std::make_shared<ScriptedRequest>();
    std::vector<std::string> urls;
    services::HttpRequestOptions options;
};

// Joins the service interface the downloader takes to the coroutines of a component, so that the
// world's frames drive the download and destroying the object ends it.
class Runner : public engine::Component, public ICoroutineService {
public:
    engine::TaskHandle StartCoroutine(engine::Task routine) override {
        // The qualified name matters: a plain StartCoroutine would find this override and call
        // itself without end.
        return Component::StartCoroutine(std::move(routine));
    }
    void StopCoroutine(engine::TaskHandle routine) override { Component::StopCoroutine(routine); }
};

// One entry is added to failures and to network for each failed download, so the same index in
// both speaks of the same failure.
struct Outcome {
    std::vector<float> progress;
    int successes = 0;
    std::vector<std::string> failures;
    std::vector<bool> network;
};

namespace fs = std::filesystem;

class DownloadServiceTest : public support::PlatformTest {
protected:
    // The members are built before this body runs, so the service is given the platform before the
    // scripted client is in it. It works because the service looks the client up when a download
    // starts.
    DownloadServiceTest() { platform.http = &http; }

    // A folder for each name with the file inside it: "a" gives PlayLocalFolder/a/a.webm below the
    // data folder.
    fs::path VideoPath(const std::string& name) const {
        return dataFolder() / "PlayLocalFolder" / name / (name + ".webm");
    }

    void Start(const std::string& url, const std::string& name = "a") { Start(service, url, name); }
    // Whichever service does the download, its callbacks write to the same outcome. Several
    // downloads add up there, without a mark of which one answered.
    void Start(DownloadService& downloader, const std::string& url, const std::string& name) {
        downloader.DownloadVideo(
            url, VideoPath(name).string(), [this] { ++outcome.successes; },
            [this](const std::string& error, bool network) {
                outcome.failures.push_back(error);
                outcome.network.push_back(network);
            },
            [this](float p) { outcome.progress.push_back(p); });
    }

    ScriptedHttp http;
    // The order of these members counts: the runner is added to the hub, and the service is built
    // with the runner, so each must come after the one it needs.
    engine::SceneObject& hub = world().CreateObject("Master");
    Runner& runner = hub.AddComponent<Runner>();
    DownloadService service{runner, platform};
    Outcome outcome;
};

TEST_F(DownloadServiceTest, ReportsProgressOncePerFrameFromTheSecondFrameOn) {
    http.next->progress = 0.25f;
    // Each value is set ahead of the frames meant to report it: 0.25 before the start, 0.5 after
    // one frame, and 1.0 along with done after the second. Three frames follow, yet 1.0 is
    // reported once, as reports stop with the request.
    Start("http://cdn/a.webm");
    EXPECT_EQ(http.urls, std::vector<std::string>{"http://cdn/a.webm"});
    RunFrames(1);
    http.next->progress = 0.5f;
    RunFrames(1);
    http.next->progress = 1.0f;
    http.next->body = {1, 2, 3};
    http.next->done = true;
    RunFrames(3);
    // The last report comes in the frame in which the request is seen done.
    EXPECT_EQ(outcome.progress, (std::vector<float>{0.25f, 0.5f, 1.0f}));
    EXPECT_EQ(outcome.successes, 1);
    EXPECT_TRUE(outcome.failures.empty());
}

TEST_F(DownloadServiceTest, AVideoIsSavedBelowTheDataFolderBoundedAndCheckedOffTheMainThread) {
    DownloadService small{runner, platform, 5000};
    Start(small, "http://cdn/a.webm", "a");
    // Saving is left to the client: the service passes the root, the target and the limit along.
    // The scripted client only keeps them, so no file is written here.
    EXPECT_EQ(http.options.saveRoot, dataFolder());
    EXPECT_EQ(http.options.saveAs, VideoPath("a"));
    EXPECT_EQ(http.options.maxBodyBytes, 5000u);
    // Asserted rather than expected, because the next line calls it.
    ASSERT_TRUE(http.options.checkFirstBytes);
    EXPECT_FALSE(http.options.checkFirstBytes(std::vector<uint8_t>{'<', 'h', 't', 'm', 'l'}));
    Start("http://cdn/b.webm", "b");
    // 2 << 30 is 2,147,483,648, one more than a 32-bit int can hold, so the constant is unsigned
    // long long.
    EXPECT_EQ(http.options.maxBodyBytes, 2ull << 30);  // the build's default
}

TEST_F(DownloadServiceTest, ARequestDoneAtOnceAnswersOnALaterFrameWithoutProgress) {
    http.next->done = true;
    Start("http://cdn/a.webm");
    EXPECT_EQ(outcome.successes, 0);  // not inside the call
    RunFrames(2);
    // The request was done before the start, so there was no wait to report on, and not even a
    // last value is sent.
    EXPECT_TRUE(outcome.progress.empty());
    EXPECT_EQ(outcome.successes, 1);
}

TEST_F(DownloadServiceTest, ErrorsCallOnlyOnFailWithTheErrorTextAndLogOneLine) {
    const struct {
        const char* what;
        bool networkError, httpError;
        long code;
        // What the second argument of the fail callback should be. It is not the networkError flag
        // alone: the refused request has code 0 and counts as unreachable, while the file that
        // could not be written has the same flag but a 200, so the server was reached.
        bool unreachable;
    } cases[] = {
        {"refused", true, false, -1, true},
        {"HTTP 404", false, true, -1, false},
        {"the saved file could not be written", true, false, 200, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        support::LogCapture log;
        // Start adds to the outcome, so without this the second case would find two failures.
        outcome = {};
        http.next = std::make_shared<ScriptedRequest>();
        http.next->done = true;
        http.next->networkError = c.networkError;
        http.next->httpError = c.httpError;
        http.next->code = c.code;
        http.next->error = c.what;
        Start("http://cdn/a.webm");
        RunFrames(1);
        EXPECT_EQ(outcome.failures, std::vector<std::string>{http.next->error});
        EXPECT_EQ(outcome.network, std::vector<bool>{c.unreachable});
        EXPECT_EQ(outcome.successes, 0);
        EXPECT_EQ(log.lines(),
                  std::vector<std::string>{"Video download failed: http://cdn/a.webm: " + http.next->error});
    }
}

TEST_F(DownloadServiceTest, EmptyCallbacksAreSkipped) {
    // Both ends are tried with null callbacks: this download reports progress and then succeeds,
    // the next one fails. Reaching the last line without a crash is the test, and the two URLs
    // show that both were started.
    service.DownloadVideo("http://cdn/a.webm", VideoPath("a").string(), nullptr, nullptr, nullptr);
    RunFrames(1);
    http.next->done = true;
    RunFrames(2);
    // Get returns next as it is at that moment, so the failing request has to be in place before
    // the second start.
    http.next = std::make_shared<ScriptedRequest>();
    http.next->done = http.next->networkError = true;
    service.DownloadVideo("http://cdn/b.webm", VideoPath("b").string(), nullptr, nullptr, nullptr);
    RunFrames(2);
    EXPECT_EQ(http.urls.size(), 2u);
}

TEST_F(DownloadServiceTest, DestroyingTheRunnerAbortsTheTransferAndCallsNothing) {
    Start("http://cdn/a.webm");
    RunFrames(2);
    world().Destroy(hub);
    RunFrames(1);
    EXPECT_TRUE(http.next->aborted);
    // A coroutine that had outlived its runner would take this for success and call back.
    http.next->done = true;
    RunFrames(2);
    EXPECT_EQ(outcome.successes, 0);
    EXPECT_TRUE(outcome.failures.empty());
}

// Real transfers: only a whole video answered with 200 lands in the cache; everything else
// fails with one log line naming the URL and the reason, and leaves nothing behind.
TEST_F(DownloadServiceTest, OnlyAWholeVideoAnsweredWith200IsCached) {
    support::TempFolder served;
    const std::string video = std::string("\x1a\x45\xdf\xa3", 4) + std::string(300000, 'v');
    std::ofstream(served.path() / "video.webm", std::ios::binary) << video;
    std::ofstream(served.path() / "packed.webm", std::ios::binary) << video;
    support::GzipBeside(served.path() / "packed.webm");
    // Leaves only what GzipBeside wrote, so the server has no plain copy to answer with.
    fs::remove(served.path() / "packed.webm");
    std::ofstream(served.path() / "portal.webm")
        << "<!DOCTYPE html><title>Sign in to the hotel Wi-Fi</title>";
    support::NginxServer nginx(served.path());
    support::FaultServer server;
    backends::CurlHttpClient client{{.stallSeconds = 5, .connectTimeoutSeconds = 5, .maxRedirects = 5}};
    platform.http = &client;
    // The limit lies well above the 300,004 bytes of the good video, so of these cases only the
    // endless body runs into it.
    DownloadService small{runner, platform, 1'000'000};

    struct Case {
        std::string url;
        const char* error;  // nullptr: cached
    } cases[] = {
        {nginx.Url("/video.webm"), nullptr},
        {nginx.Url("/packed.webm"), nullptr},  // gzip-encoded by the server, cached decoded
        {nginx.Url("/portal.webm"), "not a video: starts with 3c 21 44 4f 43 54 59 50"},
        {nginx.Url("/missing.webm"), "HTTP 404"},
        {server.Url("/status/204"), "HTTP 204"},
        {server.Url("/status/206"), "HTTP 206"},
        {server.Url("/status/304"), "HTTP 304"},
        {server.Url("/endless"), "body larger than the limit of 1000000 bytes"},
    };
    support::LogCapture log;
    // All eight downloads are started before a frame runs. The index gives each a folder of its
    // own, v0 to v7, and leads back to its case when the files are checked.
    for (std::size_t i = 0; i < std::size(cases); ++i) Start(small, cases[i].url, "v" + std::to_string(i));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Real transfers take real time, so each round sleeps a little before its frame. The deadline
    // turns an answer that never comes into wrong counts below instead of an endless loop.
    while (outcome.successes + outcome.failures.size() < std::size(cases) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        RunFrames(1);
    }
    EXPECT_EQ(outcome.successes, 2);
    ASSERT_EQ(outcome.failures.size(), 6u);
    const std::vector<std::string> lines = log.lines();
    ASSERT_EQ(lines.size(), 6u);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.url);
        const fs::path path = VideoPath("v" + std::to_string(i));
        if (!c.error) {
            EXPECT_EQ(support::ReadWholeFile(path), video);
            continue;
        }
        EXPECT_FALSE(fs::exists(path));
        const std::string line = "Video download failed: " + c.url + ": " + c.error;
        // Downloads end in no fixed order, so the line is looked for among all of them and must be
        // there exactly once. Only its beginning is compared, which leaves room for more detail
        // after the reason.
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& l) { return l.rfind(line, 0) == 0; }),
                  1);
    }
    // No temporary outlives its download.
    for (const auto& entry : fs::recursive_directory_iterator(dataFolder() / "PlayLocalFolder"))
        EXPECT_FALSE(entry.is_regular_file() &&
                     entry.path().filename().string().find(".part-") != std::string::npos)
            << entry.path();
}

}  // namespace
