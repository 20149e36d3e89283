#include "files/DownloadService.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/backends/curl/CurlHttpClient.h"
#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"
#include "support/PlatformFixture.h"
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
    long ResponseCode() const override { return httpError ? 404 : 200; }
    const std::vector<uint8_t>& Body() const override { return body; }
    std::vector<uint8_t> TakeBody() override { return std::move(body); }
    std::string Text() const override { return std::string(body.begin(), body.end()); }
    void Abort() override { aborted = true; }

    bool done = false;
    float progress = 0;
    bool networkError = false;
    bool httpError = false;
    bool aborted = false;
    std::string error;
    std::vector<uint8_t> body;
};

class ScriptedHttp : public services::IHttpClient {
public:
    std::shared_ptr<services::IHttpRequest> Get(const std::string& url) override {
        urls.push_back(url);
        return next;
    }
    std::shared_ptr<ScriptedRequest> next = std::make_shared<ScriptedRequest>();
    std::vector<std::string> urls;
};

class Runner : public engine::Component, public ICoroutineService {
public:
    engine::TaskHandle StartCoroutine(engine::Task routine) override {
        return Component::StartCoroutine(std::move(routine));
    }
    void StopCoroutine(engine::TaskHandle routine) override { Component::StopCoroutine(routine); }
};

struct Outcome {
    std::vector<float> progress;
    std::vector<std::vector<uint8_t>> successes;
    std::vector<std::string> failures;
    std::vector<bool> network;
};

class DownloadServiceTest : public support::PlatformTest {
protected:
    DownloadServiceTest() { platform.http = &http; }

    void Start(const std::string& url) {
        service.DownloadVideo(
            url, [this](std::vector<uint8_t> body) { outcome.successes.push_back(std::move(body)); },
            [this](const std::string& error, bool network) {
                outcome.failures.push_back(error);
                outcome.network.push_back(network);
            },
            [this](float p) { outcome.progress.push_back(p); });
    }

    ScriptedHttp http;
    engine::SceneObject& hub = world().CreateObject("Master");
    Runner& runner = hub.AddComponent<Runner>();
    DownloadService service{runner};
    Outcome outcome;
};

TEST_F(DownloadServiceTest, ReportsProgressOncePerFrameFromTheSecondFrameOn) {
    http.next->progress = 0.25f;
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
    ASSERT_EQ(outcome.successes.size(), 1u);
    EXPECT_EQ(outcome.successes[0], (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_TRUE(outcome.failures.empty());
}

TEST_F(DownloadServiceTest, ARequestDoneAtOnceAnswersOnALaterFrameWithoutProgress) {
    http.next->done = true;
    http.next->body = {7};
    Start("http://cdn/a.webm");
    EXPECT_TRUE(outcome.successes.empty());  // not inside the call
    RunFrames(2);
    EXPECT_TRUE(outcome.progress.empty());
    EXPECT_EQ(outcome.successes.size(), 1u);
}

TEST_F(DownloadServiceTest, ErrorsCallOnlyOnFailWithTheErrorText) {
    for (bool network : {true, false}) {
        SCOPED_TRACE(network ? "network error" : "HTTP error");
        outcome = {};
        http.next = std::make_shared<ScriptedRequest>();
        http.next->done = true;
        http.next->networkError = network;
        http.next->httpError = !network;
        http.next->error = network ? "refused" : "HTTP 404";
        http.next->body = {1};
        Start("http://cdn/a.webm");
        RunFrames(1);
        EXPECT_EQ(outcome.failures, std::vector<std::string>{http.next->error});
        EXPECT_EQ(outcome.network, std::vector<bool>{network});
        EXPECT_TRUE(outcome.successes.empty());
    }
}

TEST_F(DownloadServiceTest, EmptyCallbacksAreSkipped) {
    service.DownloadVideo("http://cdn/a.webm", nullptr, nullptr, nullptr);
    RunFrames(1);
    http.next->done = true;
    RunFrames(2);
    http.next = std::make_shared<ScriptedRequest>();
    http.next->done = http.next->networkError = true;
    service.DownloadVideo("http://cdn/b.webm", nullptr, nullptr, nullptr);
    RunFrames(2);
    EXPECT_EQ(http.urls.size(), 2u);
}

TEST_F(DownloadServiceTest, DestroyingTheRunnerAbortsTheTransferAndCallsNothing) {
    Start("http://cdn/a.webm");
    RunFrames(2);
    world().Destroy(hub);
    RunFrames(1);
    EXPECT_TRUE(http.next->aborted);
    http.next->done = true;
    RunFrames(2);
    EXPECT_TRUE(outcome.successes.empty());
    EXPECT_TRUE(outcome.failures.empty());
}

TEST_F(DownloadServiceTest, RealTransfersEndInTheirOneCallback) {
    support::FaultServer server;
    backends::CurlHttpClient client;
    platform.http = &client;
    Start(server.Url("/bytes?n=200000"));
    Start(server.Url("/status/404"));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (outcome.successes.size() + outcome.failures.size() < 2 &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        RunFrames(1);
    }
    ASSERT_EQ(outcome.successes.size(), 1u);
    EXPECT_EQ(outcome.successes[0].size(), 200000u);
    EXPECT_EQ(outcome.failures, std::vector<std::string>{"HTTP 404"});
    for (float p : outcome.progress) {
        EXPECT_GE(p, 0.0f);
        EXPECT_LE(p, 1.0f);
    }
}

}  // namespace
